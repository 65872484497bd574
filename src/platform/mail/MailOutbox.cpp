#include "platform/mail/MailOutbox.h"

#include "platform/mail/MailOutboxState.h"

#include <QDeadlineTimer>

namespace {

// How long a stopped transfer may take to let go of its connection.
constexpr std::chrono::milliseconds kCancelWait{3000};

} // namespace

void MailOutbox::State::begin()
{
    QMutexLocker lock(&mutex);
    ++running;
}

void MailOutbox::State::end()
{
    QMutexLocker lock(&mutex);
    --running;
    idle.wakeAll();
}

MailOutbox::MailOutbox() : m_state(std::make_shared<State>()) {}

MailOutbox::~MailOutbox()
{
    // A send started after the end, or left over when nobody waited, stops at once.
    m_state->cancelled = true;
}

bool MailOutbox::finish(std::chrono::milliseconds grace)
{
    State& state = *m_state;
    QMutexLocker lock(&state.mutex);
    const auto waitUntilIdle = [&state](QDeadlineTimer deadline) {
        while (state.running > 0 && state.idle.wait(&state.mutex, deadline)) {
        }
    };
    waitUntilIdle(QDeadlineTimer(grace));
    state.cancelled = true;
    waitUntilIdle(QDeadlineTimer(kCancelWait));
    return state.running == 0;
}
