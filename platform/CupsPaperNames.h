#pragma once
// Paper sizes by the names the print system gives them.
#include <QPageSize>
#include <QString>

namespace platform::cupsdetail {

// A paper by any name libcups knows: a PWG keyword ("na_letter_8.5x11in"), a PPD or legacy name
// ("Letter", "A4"), or a lower-case one ("a4", as /etc/papersize has it). A media value may
// list a source or type beside the size. Invalid when none is known.
QPageSize PageOf(const QString& names);
// A limit of the custom sizes a printer takes ("custom_min_0.5x0.5in", "custom_max_…" in its
// media-supported): a bound, never a paper.
bool SizeLimit(const QString& name);
// The media name a job takes for a paper: Qt's key for a paper Qt knows (as lp takes "A4"),
// else the print system's own name of its size ("iso_ra4_215x305mm").
QString MediaName(const QPageSize& page);
// Hundredths of a millimetre, as IPP gives lengths, in points.
double Points(int hundredthsMm);

} // namespace platform::cupsdetail
