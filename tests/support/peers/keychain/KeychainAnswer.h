#pragma once

#include "platform/Keychain.h"

#include <QTest>

#include <optional>

// Waits, for a few seconds at most, for the one answer of a keychain operation, and checks that the answer did not
// come inside the call that started it.
template <typename Start> std::optional<KeychainResult> AnswerOf(Start start, int timeoutMs = 10000)
{
    std::optional<KeychainResult> answer;
    bool returned = false;
    bool early = false;
    start([&](const KeychainResult& result) {
        early = early || !returned;
        answer = result;
    });
    returned = true;
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, timeoutMs)) {
        return std::nullopt;
    }
    if (early) {
        qWarning("the keychain answered inside the call");
        return std::nullopt;
    }
    return answer;
}
