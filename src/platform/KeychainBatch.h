#pragma once

#include "platform/Keychain.h"

#include <chrono>
#include <memory>
#include <vector>

// Keychain operations started together and waited for together under one deadline, for the moments when the
// program must not go on before the keychain has answered (start-up, the close save) but must not hang on a
// keychain that never does. Results that arrive after the wait has given up are dropped.
class KeychainBatch {
public:
    explicit KeychainBatch(Keychain& keychain);
    ~KeychainBatch();
    KeychainBatch(const KeychainBatch&) = delete;
    KeychainBatch& operator=(const KeychainBatch&) = delete;

    // Each starts one operation at once and gives the index of its result.
    int Read(const QString& key);
    int Write(const QString& key, const QString& secret);
    int Delete(const QString& key);

    // Turns the event loop (user input held back) until every operation has ended or the time is up; operations
    // still under way then count as Failed. True when every one ended in time.
    bool WaitForAll(std::chrono::milliseconds timeout);

    const KeychainResult& Result(int index) const;

private:
    struct State;

    // Registers one more operation and gives the callback that records its result.
    Keychain::Callback track(int& index);

    Keychain& m_keychain;
    std::shared_ptr<State> m_state;
};
