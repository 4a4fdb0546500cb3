/*
 * Keeps finished HTTP answers for a short while and lets identical requests under way share one
 * result. Two tables, both keyed by path, do this: keep() fills m_answers and take() empties it,
 * while start() enters a request in m_onItsWay, pending() lets others join it and forget() takes
 * it out. Neither side updates the other, so the caller runs the sequence, completing each started
 * request through finish(). The timer serves only the finished answers.
 */
#include "recent_answers.h"

#include <algorithm>
#include <utility>

RecentAnswers::RecentAnswers(std::chrono::milliseconds keepFor, Clock clock)
    : m_keepFor(keepFor), m_clock(std::move(clock)) {
    m_expiry.setSingleShot(true);
    m_expiry.setTimerType(Qt::CoarseTimer);
    // The timer is a member, so this connection ends with the object whose pointer it captures.
    // After dropping what is stale, it sets itself again for the younger answers.
    QObject::connect(&m_expiry, &QTimer::timeout, [this] {
        const auto now = m_clock();
        dropStale(now);
        scheduleExpiry(now);
    });
}

void RecentAnswers::scheduleExpiry(std::chrono::steady_clock::time_point now) {
    if (m_answers.isEmpty()) {
        m_expiry.stop();
        return;
    }
    auto oldest = now;
    for (const Kept& kept : std::as_const(m_answers)) oldest = std::min(oldest, kept.at);
    // Just past the moment dropStale() lets it go.
    const auto due = std::chrono::ceil<std::chrono::milliseconds>(oldest + m_keepFor - now);
    // The extra millisecond is needed because dropStale() keeps an answer whose age equals
    // m_keepFor. With 5000 ms to keep and an oldest answer aged 1200 ms, 3800 remain and the timer
    // is set to 3801. An overdue answer would give a negative wait, hence the floor of zero.
    m_expiry.start(std::max(due, std::chrono::milliseconds(0)) + std::chrono::milliseconds(1));
}

void RecentAnswers::dropStale(std::chrono::steady_clock::time_point now) {
    // A handful of addresses are polled: a walk over all of them costs nothing, and no body of
    // megabytes outlives its few seconds by more than one poll.
    for (auto it = m_answers.begin(); it != m_answers.end();) {
        if (now - it->at > m_keepFor)
            it = m_answers.erase(it);
        else
            ++it;
    }
}

// An answer is handed out once, then removed. When its etag equals the caller's validator, the
// caller already has that body, so the answer stays for someone else.
std::optional<HttpResponse> RecentAnswers::take(const QString& session, const QString& path,
                                                const QByteArray& validator) {
    dropStale(m_clock());
    const auto found = m_answers.find(path);
    if (found == m_answers.end() || found->session != session ||
        found->answer.etag == validator)
        return std::nullopt;
    HttpResponse answer = std::move(found->answer);
    m_answers.erase(found);
    return answer;
}

void RecentAnswers::keep(const QString& session, const QString& path, const HttpResponse& answer) {
    const auto now = m_clock();
    dropStale(now);
    // Such an answer also removes the one kept earlier for the path, so take() cannot return
    // something older than the latest result.
    if (answer.status != 200 || answer.etag.isEmpty() || session.isEmpty()) {
        m_answers.remove(path);
        return;
    }
    m_answers.insert(path, Kept{session, answer, now});
    scheduleExpiry(now);
}

// The validator must match too, since a server's reply to a conditional request depends on it: one
// caller's "not modified" would mean nothing to a caller holding another version.
std::optional<QFuture<SharedRead>> RecentAnswers::pending(const QString& session,
                                                          const QString& path,
                                                          const QByteArray& validator) const {
    const auto found = m_onItsWay.constFind(path);
    if (found == m_onItsWay.cend() || found->session != session || found->validator != validator)
        return std::nullopt;
    return found->request->future();
}

// The caller gets a started promise even when it is not entered for sharing, so it must be
// finished either way.
std::shared_ptr<QPromise<SharedRead>> RecentAnswers::start(const QString& session,
                                                           const QString& path,
                                                           const QByteArray& validator) {
    auto request = std::make_shared<QPromise<SharedRead>>();
    request->start();
    // One request per address is shared; another one for it (other validator) goes alone.
    if (!m_onItsWay.contains(path) && !session.isEmpty() && !validator.isEmpty())
        m_onItsWay.insert(path, OnItsWay{session, validator, request});
    return request;
}

void RecentAnswers::finish(const std::shared_ptr<QPromise<SharedRead>>& request, SharedRead read) {
    // The result has to go in before finish(), as a finished promise accepts no more results.
    request->addResult(std::move(read));
    request->finish();
}

void RecentAnswers::forget(const QString& path,
                           const std::shared_ptr<QPromise<SharedRead>>& request) {
    const auto found = m_onItsWay.constFind(path);
    // A request that went alone has the same path as the shared one; comparing the promise keeps
    // its end from removing the other's entry.
    if (found != m_onItsWay.cend() && found->request == request) m_onItsWay.erase(found);
}
