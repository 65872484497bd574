#pragma once

#include <QString>

// The reversible encoding of the account credentials in the project file and of the whole legacy account file:
// each pair of Windows-1252 character codes (a, b) becomes two fields of 4 characters, a + b and a - b, each right
// aligned ("ab" gives " 195  -1"); a text of odd length gets a space appended first.

// A character that Windows-1252 cannot hold is encoded as "?" and reported through `unencodable`, so that a caller
// can refuse such a text instead of storing a changed one.
QString EncodeText(const QString& text, bool* unencodable = nullptr);

// The empty text when the input is shorter than one group or holds a field that is not a number or a code outside
// 0 to 255. Characters after the last whole group are ignored; spaces at both ends of the result are removed,
// which takes off the padding of an odd-length text.
QString DecodeText(const QString& text);

// The text without the spaces at its ends; other white space counts as text, as the legacy programs saw it.
QString TrimSpaces(const QString& text);
