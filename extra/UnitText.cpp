// Register words and image bytes, unit display text, and the data model's small system queries.
#include "extra/extra.h"
#include "extra/TextSet.h"

#include "platform/AnsiCodePage.h"
#include "platform/RegularFile.h"
#include "platform/SystemInfo.h"

#include <QFile>

#include <array>

namespace extra {

namespace {

// The unit's display bytes 128..159 (158 has no character of its own) and the characters
// they show.
struct UnitPair {
    quint8 byte;
    char16_t ch;
};

constexpr std::array<UnitPair, 31> kUnitCharset = {{
    {128, u'Ç'}, {129, u'ü'}, {130, u'é'}, {131, u'â'}, {132, u'ä'}, {133, u'à'}, {134, u'å'},
    {135, u'ç'}, {136, u'ê'}, {137, u'ë'}, {138, u'è'}, {139, u'ï'}, {140, u'î'}, {141, u'ì'},
    {142, u'Ä'}, {143, u'Å'}, {144, u'É'}, {145, u'æ'}, {146, u'Æ'}, {147, u'ô'}, {148, u'ö'},
    {149, u'ò'}, {150, u'û'}, {151, u'ù'}, {152, u'ÿ'}, {153, u'Ö'}, {154, u'Ü'}, {155, u'¢'},
    {156, u'£'}, {157, u'¥'}, {159, u'ƒ'},
}};

} // namespace

void LA2BA(const QVector<qint32>& words, QByteArray& bytes)
{
    bytes = QByteArray(words.size() * 2, '\0');
    for (qsizetype i = 0; i < words.size(); ++i) {
        const qint32 word = words.at(i);
        if (word < 0 || word > 65535) {
            ShowErrorMessage(QStringLiteral("extra"), 6, QStringLiteral("Overflow"),
                             QStringLiteral("LA2BA"), QStringLiteral("extra"));
            return;
        }
        bytes[2 * i] = char(quint8(word / 256));
        bytes[2 * i + 1] = char(quint8(word % 256));
    }
}

void BA2LA(const QByteArray& bytes, QVector<qint32>& words)
{
    if (bytes.isEmpty()) {
        words.clear();
        ShowErrorMessage(QStringLiteral("extra"), 9, QStringLiteral("Subscript out of range"),
                         QStringLiteral("BA2LA"), QStringLiteral("extra"));
        return;
    }
    // An odd last byte pairs with a missing one: the conversion stops there.
    words = QVector<qint32>((bytes.size() - 1) / 2 + 1, 0);
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        if (i + 1 >= bytes.size()) {
            ShowErrorMessage(QStringLiteral("extra"), 9, QStringLiteral("Subscript out of range"),
                             QStringLiteral("BA2LA"), QStringLiteral("extra"));
            return;
        }
        words[i / 2] = quint8(bytes.at(i)) * 256 + quint8(bytes.at(i + 1));
    }
}

bool PutBytes(QByteArray& image, const QByteArray& bytes, qint32 start)
{
    for (qsizetype j = 0; j < bytes.size(); ++j) {
        const qint64 at = qint64(start) + j;
        if (at < 0 || at >= image.size())
            return false;
        image[at] = bytes.at(j);
    }
    return true;
}

bool GetBytes(const QByteArray& image, qint32 start, qint32 count, QByteArray& bytes)
{
    if (count < 0 || start < 0 || qint64(start) + count > image.size())
        return false;
    bytes = image.mid(start, count);
    return true;
}

bool FileExists(const QString& path)
{
    // A pipe would hold the open until a writer comes; a folder or device is no setup file.
    if (path.isEmpty() || !platform::IsRegularFile(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    file.close();
    return true;
}

QString TextToUnit(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        quint8 ansi = 0;
        QChar result = ch;
        if (platform::AnsiCodePage::ToByte(ch, ansi) && ansi >= 128) {
            for (const UnitPair& pair : kUnitCharset) {
                if (pair.ch == ch.unicode()) {
                    result = platform::AnsiCodePage::ToChar(pair.byte);
                    break;
                }
            }
        }
        out.append(result);
    }
    return out;
}

QString UnitToText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        quint8 code = 0;
        QChar result = ch;
        if (platform::AnsiCodePage::ToByte(ch, code)) {
            for (const UnitPair& pair : kUnitCharset) {
                if (pair.byte == code) {
                    result = QChar(pair.ch);
                    break;
                }
            }
        }
        out.append(result);
    }
    return out;
}

bool UnitShows(QChar& ch)
{
    if (ch.unicode() >= 32 && ch.unicode() <= 126)
        return true;
    if (ch == QChar(u'ø') || ch == QChar(u'Ø')) {
        ch = ch == QChar(u'ø') ? QChar(u'ö') : QChar(u'Ö');
        return true;
    }
    // Only the letters of the unit's table: no other case of them.
    for (const UnitPair& pair : kUnitCharset)
        if (pair.ch == ch.unicode())
            return true;
    return false;
}

QString GetWindowsComputerName()
{
    return StripNull(platform::SystemInfo::Instance().ComputerName().left(254) + QChar(0), true);
}

} // namespace extra

namespace extra {

bool TextSetTakes(TextSet set, QChar& ch)
{
    // A format character (a soft hyphen, a zero-width space) is invisible in a box and unknown
    // to the unit, though the file's code page holds the soft hyphen.
    const QChar::Category category = ch.category();
    if (category == QChar::Other_Control || category == QChar::Other_Format || ch.isSurrogate())
        return false;
    return set == TextSet::Unit ? UnitShows(ch) : platform::AnsiCodePage::CanEncode(ch);
}

bool TextSetTakes(TextSet set, QString& text, char32_t* refused, TextLines lines)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar& ch = text[i];
        if (lines == TextLines::Many && (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')))
            continue;
        if (TextSetTakes(set, ch))
            continue;
        if (refused) {
            const bool pair = ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            *refused = pair ? QChar::surrogateToUcs4(ch, text[i + 1]) : char32_t(ch.unicode());
        }
        return false;
    }
    return true;
}

QString NameCharacter(char32_t ch)
{
    const QString code = QStringLiteral("U+%1").arg(quint32(ch), 4, 16, QLatin1Char('0')).toUpper();
    const bool seen = QChar::isPrint(ch) && !QChar::isSpace(ch) && !(ch >= 0xD800 && ch <= 0xDFFF);
    return seen ? QStringLiteral("\"%1\" (%2)").arg(QString::fromUcs4(&ch, 1), code) : code;
}

namespace {

// Letters no decomposition reaches, as a reader would spell them without their mark.
QString PlainLetters(char32_t ch)
{
    // A digit of any script (١, ৩) is its value.
    if (QChar::category(ch) == QChar::Number_DecimalDigit)
        return QString::number(QChar::digitValue(ch));
    switch (ch) {
    case U'ß': return QStringLiteral("ss");
    case U'ẞ': return QStringLiteral("SS");
    case U'Ł': return QStringLiteral("L");
    case U'ł': return QStringLiteral("l");
    case U'Đ': case U'Ð': return QStringLiteral("D");
    case U'đ': case U'ð': return QStringLiteral("d");
    case U'Ħ': return QStringLiteral("H");
    case U'ħ': return QStringLiteral("h");
    case U'ı': return QStringLiteral("i");
    case U'Œ': return QStringLiteral("OE");
    case U'œ': return QStringLiteral("oe");
    case U'Þ': return QStringLiteral("TH");
    case U'þ': return QStringLiteral("th");
    case U'Ŧ': return QStringLiteral("T");
    case U'ŧ': return QStringLiteral("t");
    case U'Ŋ': return QStringLiteral("N");
    case U'ŋ': return QStringLiteral("n");
    case U'ĸ': return QStringLiteral("k");
    case U'ſ': return QStringLiteral("s");
    case U'‘': case U'’': case U'‚': case U'′': return QStringLiteral("'");
    case U'“': case U'”': case U'„': case U'″': return QStringLiteral("\"");
    case U'‐': case U'‑': case U'‒': case U'–': case U'—': case U'―': case U'−': return QStringLiteral("-");
    case U'…': return QStringLiteral("...");
    case U'•': case U'·': return QStringLiteral("*");
    case U'€': return QStringLiteral("EUR");
    case U'Ω': return QStringLiteral("Ohm");
    case U'µ': case U'μ': return QStringLiteral("u");
    case U'⁄': return QStringLiteral("/");
    case U'«': return QStringLiteral("<<");
    case U'»': return QStringLiteral(">>");
    default: return QString();
    }
}

// The set takes the whole text as it stands (a unit text maps ø to ö on the way).
bool TakesAll(TextSet set, QString& text)
{
    return TextSetTakes(set, text, nullptr, TextLines::One);
}

} // namespace

QString NearestText(TextSet set, const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t ch : text.toUcs4()) {
        QString one = QString::fromUcs4(&ch, 1);
        if (TakesAll(set, one)) {
            out += one;
            continue;
        }
        // The letter without its marks (ë, Ł), then its plain spelling (ß, –), then the
        // compatibility form (ﬁ, ², a full-width A) and that form's letters in turn.
        QString near = PlainLetters(ch);
        if (near.isEmpty()) {
            const QString parts = one.normalized(QString::NormalizationForm_KD);
            for (const char32_t part : parts.toUcs4()) {
                if (QChar::category(part) == QChar::Mark_NonSpacing)
                    continue;
                QString letter = QString::fromUcs4(&part, 1);
                if (!TakesAll(set, letter))
                    letter = PlainLetters(part);
                near += letter;
            }
        }
        // What has no near letter is left out: never a stand-in that reads as a letter.
        if (TakesAll(set, near))
            out += near;
    }
    return out;
}

QString FileUserName()
{
    return NearestText(TextSet::Setup, GetWindowsUserName());
}

QString UnitAuthorName()
{
    for (const QString& name : {GetWindowsUserName(), GetWindowsComputerName()}) {
        const QString shown = NearestText(TextSet::Unit, name.toUpper());
        if (!shown.isEmpty())
            return shown;
    }
    return QStringLiteral("N/A");
}

} // namespace extra
