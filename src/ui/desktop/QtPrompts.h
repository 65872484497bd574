#pragma once

#include "platform/Prompts.h"

#include <QPointer>
#include <QWidget>

// Prompts as Qt's own message, input and file boxes, modal to the given window.
class QtPrompts final : public Prompts {
public:
    void setOwner(QWidget* owner) { m_owner = owner; }

    Answer showMessage(const Message& message) override;
    void openMessage(const Message& message, QObject* context, std::function<void(Answer)> closed) override;
    QString askText(const Input& input) override;
    void askSaveFile(const SaveFile& request, QObject* context, std::function<void(QString)> chosen) override;

private:
    QPointer<QWidget> m_owner;
};
