#pragma once

#include <QtGlobal>

#include <chrono>
#include <memory>

// The mails under way, owned by start-up and waited on at the end: shutdown lets them finish, then stops the rest,
// so that no send outlives the program's objects. Every MailSender reports to one outbox.
class MailOutbox {
public:
    MailOutbox();
    ~MailOutbox();
    Q_DISABLE_COPY_MOVE(MailOutbox)

    // Gives the sends under way up to `grace` to end by themselves, then stops the rest and waits briefly for their
    // threads. Sends started later are stopped at once. True when none is left.
    bool finish(std::chrono::milliseconds grace);

    // What a send's thread holds on to; it outlives the outbox when a thread will not let go.
    struct State;
    std::shared_ptr<State> state() const { return m_state; }

private:
    std::shared_ptr<State> m_state;
};
