/*
 * Each box is counted in messages and answered Ok at once, so no run waits on one.
 */
#include "CountingPrompts.h"

Prompts::Answer CountingPrompts::showMessage(const Message&)
{
    ++messages;
    return Answer::Ok;
}

void CountingPrompts::openMessage(const Message&, QObject*, std::function<void(Answer)> closed)
{
    ++messages;
    closed(Answer::Ok);
}
