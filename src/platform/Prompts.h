#pragma once

#include <QString>

#include <functional>

class QObject;

// Message, input and file boxes. Every box the program shows goes through this seam, so that tests can answer it and
// record what was asked. showMessage and askText wait for the user (a nested event loop: timers and page events still
// arrive); openMessage and askSaveFile do not.
class Prompts {
public:
    enum class Icon { None, Information, Exclamation, Critical, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    struct Message {
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        Answer defaultButton = Answer::Ok;
        QString title;
        QString text;
    };

    struct Input {
        QString prompt;
        QString title;
        QString proposal;
    };

    struct SaveFile {
        QString title;
        // The file name offered, with its folder.
        QString proposal;
        // The kinds of file offered, as "CSV files (*.csv)".
        QString filter;
    };

    virtual ~Prompts() = default;

    // The button the user chose; closing the box counts as Cancel where there is one, else as the default.
    virtual Answer showMessage(const Message& message) = 0;

    // Shows the box and returns at once: whoever shows it goes on while it is open. `closed` gets the button the user
    // chose when the box closes, unless `context` is gone by then; it may run before this call returns.
    virtual void openMessage(const Message& message, QObject* context, std::function<void(Answer)> closed) = 0;

    // The text the user confirmed; the empty text when the box was cancelled, as a cleared box gives.
    virtual QString askText(const Input& input) = 0;

    // Asks where to save a file and returns at once. `chosen` gets the file name the user confirmed, or the empty
    // text when the box was cancelled, unless `context` is gone by then; it may run before this call returns.
    virtual void askSaveFile(const SaveFile& request, QObject* context, std::function<void(QString)> chosen) = 0;
};
