#pragma once

#include "platform/Prompts.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>

// Prompts that answer as the test told them, in order, and remember every box that was asked for. A box with no
// answer queued gets its default button (a message) or the empty text (an input or file box), as a user pressing
// Enter on a message or cancelling an input would. A file box answers before its call returns. A box that does not wait
// closes the same way before its call returns, unless the test holds such boxes open: they then close, oldest first,
// when the test says so.
class ScriptedPrompts final : public Prompts {
public:
    void answerNextMessage(Answer answer) { m_messageAnswers.enqueue(answer); }
    void answerNextInput(const QString& text) { m_inputAnswers.enqueue(text); }
    void answerNextSaveFile(const QString& sFileName) { m_saveFileAnswers.enqueue(sFileName); }

    // Every box asked for, waiting or not, in order.
    const QList<Message>& messages() const { return m_messages; }
    const QList<Input>& inputs() const { return m_inputs; }
    const QList<SaveFile>& saveFiles() const { return m_saveFiles; }

    // Runs as each message box is asked for, before it is answered: the test sees the program as the box finds it.
    void whenAsked(std::function<void(const Message&)> look) { m_whenAsked = std::move(look); }

    void holdOpenMessages(bool bNew) { m_holdOpen = bNew; }
    // The boxes that do not wait and are still open, oldest first.
    QList<Message> openMessages() const;
    // Closes the oldest open box with `answer`; false when none is open.
    bool closeOpenMessage(Answer answer = Answer::Ok);

    Answer showMessage(const Message& message) override;
    void openMessage(const Message& message, QObject* context, std::function<void(Answer)> closed) override;
    QString askText(const Input& input) override;
    void askSaveFile(const SaveFile& request, QObject* context, std::function<void(QString)> chosen) override;

private:
    struct OpenMessage {
        Message message;
        QPointer<QObject> context;
        std::function<void(Answer)> closed;
    };

    QQueue<Answer> m_messageAnswers;
    QQueue<QString> m_inputAnswers;
    QList<Message> m_messages;
    QList<Input> m_inputs;
    QQueue<QString> m_saveFileAnswers;
    QList<SaveFile> m_saveFiles;
    bool m_holdOpen = false;
    std::function<void(const Message&)> m_whenAsked;
    QQueue<OpenMessage> m_open;
};
