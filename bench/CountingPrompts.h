#pragma once

#include "platform/Prompts.h"

// The benchmarks' boxes: none is expected in a cycle where every sign-in is accepted, so each one that comes is
// counted (as a failure of the run) and answered at once.
class CountingPrompts final : public Prompts {
public:
    int messages = 0;

    Answer showMessage(const Message&) override;
    void openMessage(const Message&, QObject*, std::function<void(Answer)> closed) override;
    QString askText(const Input&) override { return {}; }
    void askSaveFile(const SaveFile&, QObject*, std::function<void(QString)> chosen) override { chosen({}); }
};
