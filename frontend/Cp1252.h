// Cp1252: the menus' texts as the Windows-1252 bytes they are kept in: upper case by a fixed table
// (whatever the process's locale), and UTF-8 where a text leaves for a message box or the log.
#pragma once

#include <string>
#include <string_view>

namespace frontend {

// The capital of a Windows-1252 letter: a-z, the accented small letters 0xE0-0xFE (not the
// division sign 0xF7), s, oe and z with caron or ligature (0x9A, 0x9C, 0x9E) and y diaeresis
// (0xFF); every other byte is its own.
unsigned char UpperCp1252(unsigned char c);
// A copy of the text in capitals; the text itself never changes.
std::string UpperCopy(std::string_view text);
// The Unicode character of a Windows-1252 byte; 0 for the five bytes it leaves unassigned.
char32_t CodePointOfCp1252(unsigned char c);
// The text in UTF-8; the five bytes Windows-1252 leaves unassigned become U+FFFD.
std::string Utf8FromCp1252(std::string_view text);

}  // namespace frontend
