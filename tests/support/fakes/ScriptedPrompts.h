#pragma once

#include "platform/Prompts.h"

#include <QList>
#include <QQueue>

// Prompts that answer as the test told them, in order, and remember every box that was asked for. A box with no
// answer queued gets its default button (a message) or the empty text (an input box), as a user pressing Enter on
// a message or cancelling an input would.
class ScriptedPrompts final : public Prompts {
public:
    void answerNextMessage(Answer answer) { m_messageAnswers.enqueue(answer); }
    void answerNextInput(const QString& text) { m_inputAnswers.enqueue(text); }

    const QList<Message>& messages() const { return m_messages; }
    const QList<Input>& inputs() const { return m_inputs; }

    Answer showMessage(const Message& message) override;
    QString askText(const Input& input) override;

private:
    QQueue<Answer> m_messageAnswers;
    QQueue<QString> m_inputAnswers;
    QList<Message> m_messages;
    QList<Input> m_inputs;
};
