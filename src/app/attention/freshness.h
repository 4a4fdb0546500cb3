#pragma once
// How fresh what the screens show is, as plain values driven by a clock the caller reads, so
// that every rule is testable without waiting.
//
// Freshness: one for the program, fed by every poll of the inbox and the conversation. What is
// shown counts as stale once the polls fail and no good answer came for more than 10 s; the
// attendant is told once when that starts (Dropped) and once when an answer succeeds again
// (Returned), never on each failure.
//
// PollBackoff: one per poller. While its answers fail it waits longer between tries (5 s,
// 10 s, 20 s, then 30 s at most), so a server that is down is not asked every few seconds by
// every attendant at once; the first good answer brings back the usual rhythm.

#include <QtGlobal>

#include <optional>

class Freshness {
public:
    static constexpr qint64 kStaleAfterMs = 10000;

    enum class Change { None, Dropped, Returned };

    // `startMs`: until a first good answer, the age is counted from here.
    explicit Freshness(qint64 startMs) : m_sinceMs(startMs) {}

    Change answered(qint64 nowMs);
    Change failed(qint64 nowMs);
    // The time passing: a failing connection turns stale without another answer.
    Change check(qint64 nowMs);

    [[nodiscard]] bool offline() const { return m_offline; }
    // When the last good answer came; none before the first.
    [[nodiscard]] std::optional<qint64> lastGoodMs() const { return m_lastGoodMs; }
    // When check() would turn the connection stale; none while nothing fails or once stale.
    [[nodiscard]] std::optional<qint64> staleAtMs() const;

private:
    qint64 m_sinceMs;
    std::optional<qint64> m_lastGoodMs;
    bool m_failing = false;
    bool m_offline = false;
};

class PollBackoff {
public:
    static constexpr int kFirstRetryMs = 5000;
    static constexpr int kLongestRetryMs = 30000;

    void failed() { ++m_failures; }
    void answered() { m_failures = 0; }
    // `usualMs` while the answers succeed; 5 s after one failure, then twice as long after each
    // further one, at most 30 s.
    [[nodiscard]] int intervalMs(int usualMs) const;

private:
    int m_failures = 0;
};
