/*
 * Runs several keychain operations at once and waits for all of them under one deadline. Read,
 * Write and Delete each register a result slot through track and then start the operation with
 * that slot's callback. WaitForAll turns a local event loop until the last callback or the
 * deadline quits it, then marks every unanswered slot Failed. The slots live in a State shared
 * with the callbacks only through weak pointers, so an answer arriving after the batch is gone is
 * dropped.
 */
#include "platform/KeychainBatch.h"

#include <QEventLoop>
#include <QTimer>

// Shared with the callbacks, so that an answer arriving after the batch has ended finds a live place to land and
// is ignored there.
struct KeychainBatch::State {
    std::vector<KeychainResult> results;
    std::vector<bool> finished;
    int pending = 0;
    bool closed = false;
    QEventLoop* loop = nullptr;
};

KeychainBatch::KeychainBatch(Keychain& keychain) : m_keychain(keychain), m_state(std::make_shared<State>()) {}

KeychainBatch::~KeychainBatch()
{
    m_state->closed = true;
}

Keychain::Callback KeychainBatch::track(int& index)
{
    index = static_cast<int>(m_state->results.size());
    m_state->results.emplace_back();
    m_state->finished.push_back(false);
    ++m_state->pending;
    // Weak, so a callback that the keychain keeps does not keep the results alive after the batch
    // is destroyed.
    std::weak_ptr<State> weak = m_state;
    const int at = index;
    return [weak, at](const KeychainResult& result) {
        const auto state = weak.lock();
        // A second answer to the same operation is ignored, as is an answer to one that WaitForAll
        // has already given up on.
        if (!state || state->closed || state->finished[at]) {
            return;
        }
        state->finished[at] = true;
        state->results[at] = result;
        // Only the last outstanding answer ends the wait, and only while WaitForAll is turning its
        // loop.
        if (--state->pending == 0 && state->loop) {
            state->loop->quit();
        }
    };
}

int KeychainBatch::Read(const QString& key)
{
    int index = 0;
    Keychain::Callback done = track(index);
    m_keychain.ReadSecret(key, std::move(done));
    return index;
}

int KeychainBatch::Write(const QString& key, const QString& secret)
{
    int index = 0;
    Keychain::Callback done = track(index);
    m_keychain.WriteSecret(key, secret, std::move(done));
    return index;
}

int KeychainBatch::Delete(const QString& key)
{
    int index = 0;
    Keychain::Callback done = track(index);
    m_keychain.DeleteSecret(key, std::move(done));
    return index;
}

bool KeychainBatch::WaitForAll(std::chrono::milliseconds timeout)
{
    // When nothing is outstanding the loop is skipped, so an empty batch or one whose answers have
    // all come back returns at once.
    if (m_state->pending > 0 && !m_state->closed) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(timeout);
        m_state->loop = &loop;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_state->loop = nullptr;
    }
    const bool allEnded = m_state->pending == 0;
    // What has not answered by now is given up on: a late answer must not change a decision already taken.
    for (std::size_t i = 0; i < m_state->results.size(); ++i) {
        if (!m_state->finished[i]) {
            m_state->finished[i] = true;
            m_state->results[i] = {KeychainStatus::Failed, {}, QStringLiteral("The keychain did not answer in time.")};
        }
    }
    m_state->pending = 0;
    return allEnded;
}

const KeychainResult& KeychainBatch::Result(int index) const
{
    return m_state->results.at(static_cast<std::size_t>(index));
}
