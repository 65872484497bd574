/*
 * Raises the box's limit to the text's length, never lowering it.
 */
#include "ui/widgets/ShowWhole.h"

#include <QLineEdit>

#include <algorithm>

void ShowWhole(QLineEdit* box, const QString& text)
{
    box->setMaxLength(std::max(box->maxLength(), int(text.size())));
    box->setText(text);
}
