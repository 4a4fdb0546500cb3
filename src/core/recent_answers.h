#pragma once
// RecentAnswers: the last full answer to each polled GET, kept for a few seconds so that a
// second reader of the same address shares it. The inbox and the ticket watch both poll the
// open list every few seconds; without this, a list that changed is downloaded and inflated
// twice. With it, whichever reader comes second names the shared answer's ETag as its
// validator, and a 304 hands it that answer's body instead of a second download.
//
// A strong ETag names exactly one body, so the shared answer is what the server would have
// sent. Answers are kept per session (the token that fetched them): another attendant never
// gets one. An answer without an ETag is never kept.

#include "http_response.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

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
    [[nodiscard]] qsizetype size() const { return m_answers.size(); }

private:
    struct Kept {
        QString session;
        HttpResponse answer;
        std::chrono::steady_clock::time_point at;
    };
    void dropStale(std::chrono::steady_clock::time_point now);

    std::chrono::milliseconds m_keepFor;
    Clock m_clock;
    QHash<QString, Kept> m_answers;  // by path
};
