#include "platform/CupsPaperNames.h"
#include "platform/CupsApi.h"

#include <QFile>
#include <QSizeF>

#include <cups/cups.h>

#include <cctype>

namespace platform {

namespace cupsdetail {

namespace {

const pwg_media_t* MediaOf(const QSizeF& mm) { return pwgMediaForSize(qRound(mm.width() * 100), qRound(mm.height() * 100)); }

QPageSize PageOf(const pwg_media_t* media)
{
    // Hundredths of a millimetre. Qt names the size only where its paper is this very paper for
    // the print system: one a few points off (Fan-fold German beside RA4) is another paper, which
    // keeps the queue's own name and size.
    if (!media || media->width <= 0 || media->length <= 0)
        return QPageSize();
    const QSizeF mm(media->width / 100.0, media->length / 100.0);
    const QPageSize known(mm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    const pwg_media_t* same = known.id() == QPageSize::Custom ? nullptr : MediaOf(known.size(QPageSize::Millimeter));
    if (same && qstrcmp(same->pwg, media->pwg) == 0)
        return known;
    return QPageSize(mm, QPageSize::Millimeter, QString::fromUtf8(media->pwg), QPageSize::ExactMatch);
}

} // namespace

QPageSize PageOf(const QString& names)
{
    for (const QString& part : names.split(QLatin1Char(','))) {
        const QByteArray name = part.trimmed().toUtf8();
        QByteArray capital = name;
        if (!capital.isEmpty())
            capital[0] = char(std::toupper(uchar(capital[0])));
        for (const pwg_media_t* media : {pwgMediaForPWG(name.constData()), pwgMediaForLegacy(name.constData()),
                                         pwgMediaForPPD(name.constData()), pwgMediaForPPD(capital.constData())}) {
            const QPageSize page = PageOf(media);
            if (page.isValid())
                return page;
        }
    }
    return QPageSize();
}

bool SizeLimit(const QString& name)
{
    return name.startsWith(QLatin1String("custom_min_")) || name.startsWith(QLatin1String("custom_max_"));
}

double Points(int hundredthsMm) { return hundredthsMm * 72.0 / 2540.0; }

QString MediaName(const QPageSize& page)
{
    if (page.id() != QPageSize::Custom)
        return page.key();
    const pwg_media_t* media = MediaOf(page.size(QPageSize::Millimeter));
    return media ? QString::fromUtf8(media->pwg) : page.key();
}

} // namespace cupsdetail

QPageSize CupsApi::SystemPaper()
{
    // As libpaper finds it: PAPERSIZE, else the first word of the paper file that is no comment.
    QString name = qEnvironmentVariable("PAPERSIZE").trimmed();
    QFile file(qEnvironmentVariableIsEmpty("PAPERCONF") ? QStringLiteral("/etc/papersize") : qEnvironmentVariable("PAPERCONF"));
    if (name.isEmpty() && file.open(QIODevice::ReadOnly)) {
        while (name.isEmpty() && !file.atEnd()) {
            const QString line = QString::fromLocal8Bit(file.readLine()).trimmed();
            if (!line.startsWith(QLatin1Char('#')))
                name = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        }
    }
    const QPageSize paper = cupsdetail::PageOf(name);
    return paper.isValid() ? paper : QPageSize(QPageSize::A4);
}

} // namespace platform
