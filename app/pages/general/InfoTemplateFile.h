#pragma once
// The info-window template: a plain text file, the engine name on its first line and the
// lines of the window text after it, each line ending in CR LF.
#include "datamodel/XelInfo.h"

#include <QString>

namespace InfoTemplateFile {

// The unit's window, the engine name on its first line.
constexpr int kWindowLines = XelInfo::kLines - 1;
constexpr int kLineLength = XelInfo::kLineLength;
// A template is a few hundred bytes; anything far larger is no template.
constexpr qint64 kMaxFileBytes = 64 * 1024;

enum class ReadResult { Ok, CannotRead, Invalid, Refused };

struct Content {
    QString name;
    QString window; // lines joined with CR LF
    char32_t refused = 0;  // the character of a refused template
};

// Reads and checks a template: at most kWindowLines window lines of at most kLineLength
// characters. The text is UTF-8 where its bytes are, else the code page of the setup files.
// Name and window are the unit's info text: a character the unit cannot show refuses the
// template (ø and Ø become ö and Ö).
// CannotRead gives the system's reason in `reason` (when given).
ReadResult Read(const QString& path, Content& content, QString* reason = nullptr);
// Writes name, CR LF, window text and a closing CR LF; the file is replaced only when all
// of it is written; on failure `reason` (when given) says why.
bool Write(const QString& path, const Content& content, QString* reason = nullptr);

} // namespace InfoTemplateFile
