/*
 * Keeps a record for each account object: its last sign-in or reading, and a refusal wait that
 * doubles. From these it answers when that account may next be read. Separately, it draws a random
 * pause before each turn and spaces requests to a per-second cap. Records sit in a map keyed by
 * weak pointers and are swept of freed accounts as it grows.
 */
#include "monitor/ReadingPacer.h"

#include "platform/Clock.h"

#include <QRandomGenerator>

#include <algorithm>

ReadingPacer::ReadingPacer(const Clock& clock, std::function<int()> checkIntervalMinutes, Settings settings)
    : m_clock(clock), m_checkIntervalMinutes(std::move(checkIntervalMinutes)), m_settings(settings)
{
}

ReadingPacer::Entry& ReadingPacer::entryOf(const std::shared_ptr<const CBAccount>& account)
{
    // Expired entries are swept only once the map reaches m_sweepAt. The next threshold is twice
    // the survivors, at least 64, so sweeps stay rare.
    if (m_entries.size() >= m_sweepAt) {
        std::erase_if(m_entries, [](const auto& entry) { return entry.first.expired(); });
        m_sweepAt = std::max<std::size_t>(64, m_entries.size() * 2);
    }
    return m_entries[account];
}

std::optional<QDateTime> ReadingPacer::heldUntil(const std::shared_ptr<const CBAccount>& account) const
{
    const auto found = m_entries.find(account);
    if (found == m_entries.end()) {
        return std::nullopt;
    }
    const Entry& entry = found->second;
    std::optional<QDateTime> until;
    if (entry.lastReading) {
        until = entry.lastReading->addSecs(MinimumSpacing.count());
    }
    // The later of the spacing's end and the refusal wait wins; a time already past counts as no
    // hold.
    if (entry.refusedUntil && (!until || *entry.refusedUntil > *until)) {
        until = entry.refusedUntil;
    }
    if (!until || *until <= m_clock.now()) {
        return std::nullopt;
    }
    return until;
}

void ReadingPacer::noteReading(const std::shared_ptr<const CBAccount>& account)
{
    entryOf(account).lastReading = m_clock.now();
}

void ReadingPacer::noteAccepted(const std::shared_ptr<const CBAccount>& account)
{
    Entry& entry = entryOf(account);
    entry.refusals = 0;
    entry.refusedUntil.reset();
}

void ReadingPacer::noteRefusal(const std::shared_ptr<const CBAccount>& account, std::chrono::seconds longestWait)
{
    Entry& entry = entryOf(account);
    const QDateTime now = m_clock.now();
    entry.lastReading = now;
    // Doubling from the interval: an interval of 0 (no automatic refresh) or less starts from the spacing instead.
    const qint64 first = std::max<qint64>(qint64(m_checkIntervalMinutes()) * 60, MinimumSpacing.count());
    const qint64 longest = longestWait.count();
    qint64 wait = first;
    // With a 5-minute interval, first is 300 s, and the third refusal in a row (refusals 2)
    // doubles twice to 1200 s. Doubling stops once the wait reaches longest, so it never
    // overflows.
    for (int i = 0; i < entry.refusals && wait < longest; ++i) {
        wait *= 2;
    }
    ++entry.refusals;
    entry.refusedUntil = now.addSecs(std::min(wait, longest));
}

void ReadingPacer::noteCredentialsChanged(const std::shared_ptr<const CBAccount>& account)
{
    m_entries.erase(account);
}

std::chrono::milliseconds ReadingPacer::pauseBeforeTurn()
{
    qint64 pause = 0;
    if (m_settings.maxPause.count() > 0) {
        const qint64 low = std::min(m_settings.minPause.count(), m_settings.maxPause.count());
        // bounded(n) gives 0 to n-1, so the +1 makes maxPause reachable. With minPause above
        // maxPause, low is maxPause and the pause is exactly maxPause.
        pause = low + QRandomGenerator::global()->bounded(int(m_settings.maxPause.count() - low + 1));
    }
    if (m_settings.requestsPerSecond > 0 && m_nextRequest.isValid()) {
        pause = std::max(pause, m_clock.now().msecsTo(m_nextRequest));
    }
    return std::chrono::milliseconds(std::max<qint64>(pause, 0));
}

void ReadingPacer::noteRequests(int count)
{
    if (m_settings.requestsPerSecond <= 0 || count <= 0) {
        return;
    }
    const QDateTime now = m_clock.now();
    // Requests sent while the cap is still ahead queue after m_nextRequest; at 4 per second, two
    // requests move it 500 ms on.
    const QDateTime from = m_nextRequest.isValid() && m_nextRequest > now ? m_nextRequest : now;
    m_nextRequest = from.addMSecs(qint64(count * 1000.0 / m_settings.requestsPerSecond));
}
