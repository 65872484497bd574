#include "ScriptedPrompts.h"

Prompts::Answer ScriptedPrompts::showMessage(const Message& message)
{
    m_messages << message;
    return m_messageAnswers.isEmpty() ? message.defaultButton : m_messageAnswers.dequeue();
}

QString ScriptedPrompts::askText(const Input& input)
{
    m_inputs << input;
    return m_inputAnswers.isEmpty() ? QString() : m_inputAnswers.dequeue();
}
