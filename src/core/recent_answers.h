#pragma once
// RecentAnswers: the last full answer to each polled GET, kept for a few seconds so that a
// second reader of the same address shares it. The inbox and the ticket watch both poll the
// open list every few seconds; without this, a list that changed is downloaded and inflated
// twice. With it, whichever reader comes second names the shared answer's ETag as its
// validator, and a 304 hands it that answer's body instead of a second download.
//
// Readers whose timers fire together would still both download it: a conditional request on
// its way is shared too, with every reader that would send the very same request. A request
// without a validator (a first load, a tab just chosen) wants the list as it is now and is
// never joined; nor is one that left before this program sent a change, whose answer may
// predate that change.
//
// A strong ETag names exactly one body, so the shared answer is what the server would have
// sent. Answers are kept per session (the token that fetched them): another attendant never
// gets one. An answer without an ETag is never kept. A kept answer is let go when its time is
// up even if nobody asks again (polls paused, the program at rest): a list of thousands of
// tickets is megabytes.

#include "http_response.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QString>
#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// What one request came to, for every reader that shared it.
struct SharedRead {
    HttpResponse response;
    std::exception_ptr error;
};

class RecentAnswers {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Answers are shared for `keepFor`: a little over one poll period.
    explicit RecentAnswers(std::chrono::milliseconds keepFor = std::chrono::seconds(8),
                           Clock clock = &std::chrono::steady_clock::now);

    // The answer to `path` kept for `session`, when still fresh and not the one `validator`
    // names (the caller holds that one already). It is given out once and forgotten: an answer
    // that turns out unreadable (a body cut short under its ETag) is not handed on and on.
    [[nodiscard]] std::optional<HttpResponse> take(const QString& session, const QString& path,
                                                   const QByteArray& validator);
    // Keeps a 200 with an ETag; anything else forgets what was kept for `path`.
    void keep(const QString& session, const QString& path, const HttpResponse& answer);
    void clear() { m_answers.clear(); }

    // The request for `path` naming `validator` (empty: none) that is on its way for `session`,
    // if there is one: its outcome is the caller's too.
    [[nodiscard]] std::optional<QFuture<SharedRead>> pending(const QString& session,
                                                             const QString& path,
                                                             const QByteArray& validator) const;
    // A request leaves: readers that would send the same one may join it until finish().
    [[nodiscard]] std::shared_ptr<QPromise<SharedRead>> start(const QString& session,
                                                              const QString& path,
                                                              const QByteArray& validator);
    // Hands the outcome to the joined readers. Static: it must happen even when the owner of
    // the registry is gone, or they would wait for ever.
    static void finish(const std::shared_ptr<QPromise<SharedRead>>& request, SharedRead read);
    // A change leaves for the server: requests already on their way are joined no more.
    void changeSent() { m_onItsWay.clear(); }
    // Forgets the request (after finish), unless another one for `path` has replaced it.
    void forget(const QString& path, const std::shared_ptr<QPromise<SharedRead>>& request);
    [[nodiscard]] qsizetype size() const { return m_answers.size(); }

private:
    struct Kept {
        QString session;
        HttpResponse answer;
        std::chrono::steady_clock::time_point at;
    };
    void dropStale(std::chrono::steady_clock::time_point now);
    // Arms the timer for when the oldest kept answer goes.
    void scheduleExpiry(std::chrono::steady_clock::time_point now);

    struct OnItsWay {
        QString session;
        QByteArray validator;
        std::shared_ptr<QPromise<SharedRead>> request;
    };

    std::chrono::milliseconds m_keepFor;
    Clock m_clock;
    QHash<QString, Kept> m_answers;        // by path
    QHash<QString, OnItsWay> m_onItsWay;  // by path
    QTimer m_expiry;
};
