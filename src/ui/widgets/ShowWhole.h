#pragma once

#include <QString>

class QLineEdit;

// Puts a stored text into a box whose limit holds what the user types. A stored text may be longer (an older or
// hand-written file): the box grows its limit to show it whole rather than cut it, so that a save never shortens it
// unseen.
void ShowWhole(QLineEdit* box, const QString& text);
