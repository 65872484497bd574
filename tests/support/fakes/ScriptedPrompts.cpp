/*
 * Answers boxes from queues that the test fills, and logs every request. Waiting and non-waiting
 * message boxes draw answers from one shared queue, in the order they are asked. Non-waiting boxes
 * go onto an open queue and close at once unless held open; their callback runs only while the
 * context object still exists.
 */
#include "ScriptedPrompts.h"

Prompts::Answer ScriptedPrompts::showMessage(const Message& message)
{
    m_messages << message;
    // The look runs before the answer is taken, so it can still queue an answer for this box.
    if (m_whenAsked) {
        m_whenAsked(message);
    }
    return m_messageAnswers.isEmpty() ? message.defaultButton : m_messageAnswers.dequeue();
}

void ScriptedPrompts::openMessage(const Message& message, QObject* context, std::function<void(Answer)> closed)
{
    m_messages << message;
    if (m_whenAsked) {
        m_whenAsked(message);
    }
    // The box is enqueued even when not held, and closeOpenMessage then closes the oldest open
    // box, which is this one unless boxes from a held period are still queued.
    m_open.enqueue({message, context, std::move(closed)});
    if (!m_holdOpen) {
        closeOpenMessage(m_messageAnswers.isEmpty() ? message.defaultButton : m_messageAnswers.dequeue());
    }
}

QList<Prompts::Message> ScriptedPrompts::openMessages() const
{
    QList<Message> open;
    for (const OpenMessage& box : m_open) {
        open << box.message;
    }
    return open;
}

bool ScriptedPrompts::closeOpenMessage(Answer answer)
{
    if (m_open.isEmpty()) {
        return false;
    }
    const OpenMessage box = m_open.dequeue();
    // As a closed box's signal does not reach a receiver that is gone.
    if (box.context && box.closed) {
        box.closed(answer);
    }
    // Returns true even when the callback was skipped because the context is gone.
    return true;
}

QString ScriptedPrompts::askText(const Input& input)
{
    m_inputs << input;
    // With no text queued, the answer is an empty string, as when an input is cancelled.
    return m_inputAnswers.isEmpty() ? QString() : m_inputAnswers.dequeue();
}

void ScriptedPrompts::askSaveFile(const SaveFile& request, QObject*, std::function<void(QString)> chosen)
{
    m_saveFiles << request;
    const QString answer = m_saveFileAnswers.isEmpty() ? QString() : m_saveFileAnswers.dequeue();
    // The context is ignored, and the callback runs before the call returns.
    if (chosen) {
        chosen(answer);
    }
}
