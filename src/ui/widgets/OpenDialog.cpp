/*
 * Opens dialogs modal to their window without blocking the caller, and raises one that is already
 * open.
 */
#include "ui/widgets/OpenDialog.h"

#include <QDialog>

void OpenWindowModal(QDialog* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

bool RaiseOpenDialog(QWidget* dialog)
{
    if (dialog == nullptr) {
        return false;
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return true;
}
