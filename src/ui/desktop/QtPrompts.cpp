/*
 * Puts the program's prompts on Qt dialogs, all parented to the owner window. showMessage and
 * askText run a nested event loop and block every window of the program until the user answers.
 * openMessage and askSaveFile return at once and hand the answer to a callback later; their
 * dialogs delete themselves when closed. The free functions translate the program's icon, button
 * and answer enums to and from Qt's.
 */
#include "ui/desktop/QtPrompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// None, and any value not listed, maps to NoIcon.
QMessageBox::Icon toQt(Prompts::Icon icon)
{
    switch (icon) {
    case Prompts::Icon::Information:
        return QMessageBox::Information;
    case Prompts::Icon::Exclamation:
        return QMessageBox::Warning;
    case Prompts::Icon::Critical:
        return QMessageBox::Critical;
    case Prompts::Icon::Question:
        return QMessageBox::Question;
    case Prompts::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A value not listed falls back to a single Ok button.
QMessageBox::StandardButtons toQt(Prompts::Buttons buttons)
{
    switch (buttons) {
    case Prompts::Buttons::Ok:
        return QMessageBox::Ok;
    case Prompts::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompts::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Prompts::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton toQt(Prompts::Answer answer)
{
    switch (answer) {
    case Prompts::Answer::Ok:
        return QMessageBox::Ok;
    case Prompts::Answer::Cancel:
        return QMessageBox::Cancel;
    case Prompts::Answer::Yes:
        return QMessageBox::Yes;
    case Prompts::Answer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// The int is the standard button that exec() or finished() reported, read back together with the
// buttons the box had.
Prompts::Answer fromQt(int button, Prompts::Buttons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return Prompts::Answer::Ok;
    case QMessageBox::Yes:
        return Prompts::Answer::Yes;
    case QMessageBox::No:
        return Prompts::Answer::No;
    case QMessageBox::Cancel:
        return Prompts::Answer::Cancel;
    default:
        // Escape on a box without Cancel: the box's only way out.
        return buttons == Prompts::Buttons::YesNo ? Prompts::Answer::No : Prompts::Answer::Ok;
    }
}

} // namespace

Prompts::Answer QtPrompts::showMessage(const Message& message)
{
    // A stack box: exec() runs its own event loop and returns the clicked button once the box
    // closes.
    QMessageBox box(toQt(message.icon), message.title, message.text, toQt(message.buttons), m_owner);
    box.setDefaultButton(toQt(message.defaultButton));
    box.setWindowModality(Qt::ApplicationModal);
    return fromQt(box.exec(), message.buttons);
}

void QtPrompts::openMessage(const Message& message, QObject* context, std::function<void(Answer)> closed)
{
    // A heap box that deletes itself on close, since this call returns before the user answers.
    auto* box = new QMessageBox(toQt(message.icon), message.title, message.text, toQt(message.buttons), m_owner);
    box->setDefaultButton(toQt(message.defaultButton));
    box->setAttribute(Qt::WA_DeleteOnClose);
    const Buttons buttons = message.buttons;
    // With a context, destroying that object before the box finishes breaks the connection and
    // `closed` is never called; without one, the box itself is the receiver.
    QObject::connect(box, &QMessageBox::finished, context != nullptr ? context : box,
                     [closed = std::move(closed), buttons](int button) {
                         // An empty callback is allowed; the answer is then dropped.
                         if (closed) {
                             closed(fromQt(button, buttons));
                         }
                     });
    // Modal to its window without a nested event loop: the caller's work and the program's events go on.
    box->open();
}

QString QtPrompts::askText(const Input& input)
{
    QInputDialog dialog(m_owner);
    dialog.setWindowTitle(input.title);
    dialog.setLabelText(input.prompt);
    dialog.setTextValue(input.proposal);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowModality(Qt::ApplicationModal);
    // Cancel gives an empty string, the same result as accepting an empty entry.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

void QtPrompts::askSaveFile(const SaveFile& request, QObject* context, std::function<void(QString)> chosen)
{
    auto* box = new QFileDialog(m_owner, request.title, request.proposal, request.filter);
    box->setAcceptMode(QFileDialog::AcceptSave);
    box->setFileMode(QFileDialog::AnyFile);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Same receiver rule as openMessage: a context destroyed first means `chosen` never runs.
    QObject::connect(box, &QFileDialog::finished, context != nullptr ? context : box,
                     [box, chosen = std::move(chosen)](int result) {
                         // The selection is read inside the handler, while the dialog still
                         // exists.
                         const QStringList files = box->selectedFiles();
                         if (chosen) {
                             // A rejected dialog or an empty selection both give an empty string.
                             chosen(result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString());
                         }
                     });
    // Shown modal to its window; the call returns at once and the answer arrives through `chosen`.
    box->open();
}
