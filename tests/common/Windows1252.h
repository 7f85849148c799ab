#pragma once
// Whether Windows-1252 holds a character, by the system's own table (iconv): the oracle of the
// checks of what a setup file can keep.
#include <QChar>

#include <iconv.h>

namespace testing_doubles {

inline bool Windows1252Holds(QChar ch)
{
    static const iconv_t cd = iconv_open("WINDOWS-1252", "UTF-16LE");
    char16_t unit = ch.unicode();
    char in[2] = {char(unit & 0xFF), char(unit >> 8)};
    char out[4];
    char* from = in;
    char* to = out;
    size_t left = sizeof in, room = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return iconv(cd, &from, &left, &to, &room) != size_t(-1) && left == 0 && room == sizeof out - 1;
}

} // namespace testing_doubles
