#pragma once

class QDialog;
class QWidget;

// Our dialogs open without a nested event loop, in which timer ticks and page events would still arrive under a
// caller that waits: the dialog shows modal to its window, the caller returns at once, and the dialog deletes itself
// when it closes. Its owner keeps it in a QPointer, which empties then; asked again while it is open, the owner
// brings the open one to the front instead of making a second.

// Shows `dialog`, modal to the window of its parent, and deletes it when it closes.
void OpenWindowModal(QDialog* dialog);

// Brings `dialog` to the front and gives it the keyboard; false when there is none (a null pointer).
bool RaiseOpenDialog(QWidget* dialog);
