#pragma once

#include <QFont>

// The window's typeface: Tahoma where the machine has it, else the desktop's sans-serif. Debian's fonts-wine
// ships a Tahoma outside fontconfig's folders, so it is registered with Qt on first use.
QFont ProgramFont(qreal pointSize, bool bold = false);
