#include "app/pages/general/InfoTemplateFile.h"

#include "app/services/modDiv.h"
#include "platform/AnsiCodePage.h"
#include "platform/WholeFile.h"

#include <QStringDecoder>
#include <QStringList>

namespace InfoTemplateFile {

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// The unit shows every character of a template's text.
bool UnitShowsAll(QString text)
{
    return extra::TextSetTakes(extra::TextSet::Unit, text, nullptr, extra::TextLines::Many);
}

// A text editor of today writes UTF-8; this program and those of the setup files' day, the
// code page. Bytes may read as both ("ä££" in the code page is valid UTF-8): the reading
// whose characters the unit shows wins, UTF-8 where both or neither do.
QString DecodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    const QString ansi = platform::AnsiCodePage::ToUnicode(bytes);
    if (utf8.hasError() || (!UnitShowsAll(text) && UnitShowsAll(ansi)))
        return ansi;
    return text;
}

// Lines as a line-by-line read gives them: CR LF, LF or CR end a line; a last line break
// opens no further line.
QStringList SplitLines(const QString& text)
{
    QString unified = text;
    unified.replace(kCRLF, QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = unified.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

ReadResult Read(const QString& path, Content& content, QString* reason)
{
    // A pipe or a device named as a template would hold the read; it is no template.
    QByteArray bytes;
    if (!platform::ReadWholeFile(path, kMaxFileBytes + 1, bytes, reason))
        return ReadResult::CannotRead;
    if (bytes.size() > kMaxFileBytes)
        return ReadResult::Invalid;

    QStringList lines = SplitLines(DecodeText(bytes));
    QString name = lines.isEmpty() ? QString() : lines.takeFirst();
    if (lines.size() > kWindowLines)
        return ReadResult::Invalid;
    for (const QString& line : lines)
        if (line.size() > kLineLength)
            return ReadResult::Invalid;
    QString window = lines.join(kCRLF);
    if (!extra::TextSetTakes(extra::TextSet::Unit, name, &content.refused)
        || !extra::TextSetTakes(extra::TextSet::Unit, window, &content.refused, extra::TextLines::Many))
        return ReadResult::Refused;
    content.name = name;
    content.window = window;
    return ReadResult::Ok;
}

bool Write(const QString& path, const Content& content, QString* reason)
{
    return platform::WriteWholeFile(path, platform::AnsiCodePage::FromUnicode(content.name + kCRLF + content.window + kCRLF),
                                    reason);
}

} // namespace InfoTemplateFile
