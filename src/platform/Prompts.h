#pragma once

#include <QString>

// Message and input boxes. Every box the program shows goes through this seam, so that tests can answer it and
// record what was asked. Both calls wait for the user (a nested event loop: timers and page events still arrive).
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

    virtual ~Prompts() = default;

    // The button the user chose; closing the box counts as Cancel where there is one, else as the default.
    virtual Answer showMessage(const Message& message) = 0;

    // The text the user confirmed; the empty text when the box was cancelled, as a cleared box gives.
    virtual QString askText(const Input& input) = 0;
};
