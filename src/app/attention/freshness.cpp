/*
 * Staleness is latched in m_offline: the first check past the limit yields Dropped, later ones
 * None, until answered() clears it.
 */
#include "freshness.h"

#include <algorithm>

Freshness::Change Freshness::answered(qint64 nowMs) {
    m_lastGoodMs = nowMs;
    m_sinceMs = nowMs;
    m_failing = false;
    if (!m_offline) return Change::None;
    m_offline = false;
    return Change::Returned;
}

Freshness::Change Freshness::failed(qint64 nowMs) {
    m_failing = true;
    return check(nowMs);
}

Freshness::Change Freshness::check(qint64 nowMs) {
    if (m_offline || !m_failing || nowMs - m_sinceMs <= kStaleAfterMs) return Change::None;
    m_offline = true;
    return Change::Dropped;
}

std::optional<qint64> Freshness::staleAtMs() const {
    if (m_offline || !m_failing) return std::nullopt;
    // The extra 1 matches the `<=` in check(): an age of exactly 10000 ms is still fresh, 10001 is
    // not.
    return m_sinceMs + kStaleAfterMs + 1;
}

int PollBackoff::intervalMs(int usualMs) const {
    if (m_failures == 0) return usualMs;
    // Doubling stops well before the shift could overflow.
    const int doublings = std::min(m_failures - 1, 8);
    // A fourth failure gives 5000 << 3 = 40000, cut to 30000.
    return std::min(kFirstRetryMs << doublings, kLongestRetryMs);
}
