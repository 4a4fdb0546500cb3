// HomeScreenState: loading the current tab's tickets and the counters.
#include "home_screen_state.h"

#include "api_service.h"
#include "auth_state.h"
#include "dialogs.h"
#include "errors.h"
#include "failure_text.h"
#include "ticket_reading.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>

Q_LOGGING_CATEGORY(lcInbox, "kovalinth.inbox", QtWarningMsg)

QCoro::Task<> HomeScreenState::load(bool silent) {
    QPointer<HomeScreenState> self(this);
    const QString status = m_status;
    const quint64 mine = ++m_issued;
    if (!silent) {
        m_latestVisible = mine;
        setLoadFailed(false);
        setLoading(true);
    }

    // Both requests leave now; the load waits for both, whichever ends first. Each names the
    // answer applied last, so an unchanged one costs a 304 and no reading.
    ApiService& api = m_auth.api();
    QByteArray ticketsValidator = status == m_appliedStatus ? m_appliedTag : QByteArray();
    QByteArray statsValidator = m_stats ? m_statsTag : QByteArray();
    const QByteArray sentTicketsValidator = ticketsValidator;
    const QByteArray sentStatsValidator = statsValidator;
    QCoro::Task<HttpResponse> ticketsRequest =
        api.ticketsAnswer(status, std::move(ticketsValidator));
    QCoro::Task<HttpResponse> statsRequest = api.statsAnswer(std::move(statsValidator));
    HttpResponse answer;
    HttpResponse statsAnswer;
    std::optional<QString> failure = co_await failureOf(std::move(ticketsRequest), answer);
    std::optional<QString> statsFailure = co_await failureOf(std::move(statsRequest), statsAnswer);
    if (!failure) failure = std::move(statsFailure);
    if (!self) co_return;
    noteAnswer(!failure);
    if (!self) co_return;
    Q_EMIT loadAnswered(mine);

    // The counters as answered, or none when the ones applied still hold.
    std::optional<TicketStats> stats;
    if (!failure && !statsAnswer.notModified()) {
        try {
            stats = ApiService::statsFrom(statsAnswer);
        } catch (const std::exception& error) {
            failure = errorMessage(error);
        }
    }

    const auto wanted = [&] { return status == m_status && mine > m_applied; };
    if (!failure && wanted()) {
        // None when the list applied still holds (a 304, or the same digest).
        std::optional<QList<Ticket>> fresh;
        QByteArray digest = m_appliedDigest;
        TicketsRead read;
        if (!answer.notModified()) {
            QByteArray known = status == m_appliedStatus ? m_appliedDigest : QByteArray();
            auto reading = readTicketsIfChanged(answer, std::move(known));
            failure = co_await failureOf(std::move(reading), read);
            if (!self) co_return;
            if (!failure) {
                fresh = std::move(read.tickets);
                digest = std::move(read.digest);
            }
        }
        // Reading took a while: a newer load or another tab may have come first. A 304 says
        // the answer its validator named still holds; when another answer has been applied
        // since, that says nothing about it, and the next poll asks again.
        const bool stale = (answer.notModified() && sentTicketsValidator != m_appliedTag) ||
                           (statsAnswer.notModified() && sentStatsValidator != m_statsTag);
        if (!failure && wanted() && !stale) {
            m_applied = mine;
            if (!answer.notModified()) {
                m_appliedStatus = status;
                m_appliedTag = answer.etag;
                m_appliedDigest = std::move(digest);
            }
            if (stats) m_statsTag = statsAnswer.etag;
            apply(std::move(fresh), std::move(stats), std::move(read.fingerprints));
        }
    }

    if (failure) {
        // A silent load that fails says so every few seconds while the server is away: debug.
        if (silent) qCDebug(lcInbox) << "silent load of" << status << "failed:" << *failure;
        // Only the latest visible load of the current tab reports; an older one has been
        // overtaken by it.
        if (!silent && status == m_status && mine == m_latestVisible) {
            setLoadFailed(true);
            QString title = tr("Não foi possível carregar os atendimentos");
            co_await m_dialogs.showAppErrorDialog(std::move(*failure), std::move(title));
            if (!self) co_return;
        }
    }
    if (!silent && mine == m_latestVisible) setLoading(false);
    Q_EMIT loadEnded(mine);
}

void HomeScreenState::apply(std::optional<QList<Ticket>> fresh, std::optional<TicketStats> stats,
                            QList<quint64> fingerprints) {
    if (fresh) {
        m_model.update(*fresh, fingerprints);
        // The rows hold what they need of the list now. Freeing ten thousand records (and the
        // allocator giving their pages back to the system) costs the interface about 9 ms: the
        // list is let go on a worker. Its texts shared with the rows are
        // only released there, which implicit sharing allows from any thread.
        QThreadPool::globalInstance()->start(
            [list = std::move(*fresh), prints = std::move(fingerprints)]() mutable {
                list = {};
                prints = {};
            });
    }
    if (stats) {
        const QVariantMap before = counts();
        m_stats = std::move(stats);
        if (counts() != before) Q_EMIT countsChanged();
    }
    // The open ticket gets its fresh record, or is dropped when it has left the tab.
    if (m_selected) setSelected(m_model.ticket(m_selected->id));
}
