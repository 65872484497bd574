#pragma once

#include <QString>

// Hands a web address (http, https) or a mail link to the desktop's default handler, which opens it outside the
// program, in the user's browser or mail program. Anything else (a file, a program, another scheme) is not opened:
// the addresses come from a brand file, which must not be able to make the program run something. Nothing is
// reported either way, as when the handler itself fails.
void OpenWithShell(const QString& target);
