#pragma once
// The one check of the characters a setup text may hold, used by every box that takes a text,
// by the templates and by the transmit for the whole setup.
#include "extra/ExtraExport.h"
#include <QString>

EXTRA_EXPORT_BEGIN
namespace extra {

// The characters a text takes: those a setup file holds (Setup), or those the unit shows (Unit).
enum class TextSet { Setup, Unit };
// Whether a text keeps its line breaks (CR, LF): a window of lines does, a box of one line not.
enum class TextLines { One, Many };

// One character; a unit text takes ø and Ø as ö and Ö, so ch may change. No control character.
bool TextSetTakes(TextSet set, QChar& ch);
// Every character of text, mapped as above; false at the first character the set refuses, whose
// code point `refused` then holds (a character beyond 16 bits whole, never half of it).
bool TextSetTakes(TextSet set, QString& text, char32_t* refused = nullptr, TextLines lines = TextLines::One);
// A refused character as the user reads it: "😀" (U+1F600), or its number alone where it cannot be seen.
QString NameCharacter(char32_t ch);
// A text no box typed (a user's or a file's name) in the characters the set holds: each one it
// lacks as its nearest letters (Ł as L, ë as e on the unit, ß as ss), one with none left out;
// never "?". No line break or control character stays.
QString NearestText(TextSet set, const QString& text);

} // namespace extra
EXTRA_EXPORT_END
