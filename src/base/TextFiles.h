#pragma once

#include <QString>

// The whole content of a text file: its lines joined with CR LF, none after the last line. A line ends at CR LF,
// LF or CR. UTF-8 files are read as such, anything else as Windows-1252. Pending events are handled every 200
// lines so that a long file does not freeze the program. Any failure gives the empty text.
QString ReadTextFile(const QString& sFileName);

// Deletes a file: true when it is gone, false on any failure, without reporting it.
bool DeleteFileQuietly(const QString& sFileName);
