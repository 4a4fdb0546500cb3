// HomeScreenState: loading the current tab's tickets and the counters.
#include "home_screen_state.h"

#include "api_service.h"
#include "auth_state.h"
#include "dialogs.h"
#include "errors.h"
#include "ticket_reading.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>

Q_LOGGING_CATEGORY(lcInbox, "kovalinth.inbox")

QCoro::Task<> HomeScreenState::load(bool silent) {
    QPointer<HomeScreenState> self(this);
    const QString status = m_status;
    const quint64 mine = ++m_issued;
    if (!silent) {
        m_latestVisible = mine;
        setLoadFailed(false);
        setLoading(true);
    }

    // Both requests leave now; the load waits for both, whichever ends first.
    ApiService& api = m_auth.api();
    QCoro::Task<HttpResponse> ticketsRequest = api.ticketsAnswer(status);
    QCoro::Task<TicketStats> statsRequest = api.stats();
    HttpResponse answer;
    TicketStats stats;
    QString failure;
    bool failed = false;
    try {
        answer = co_await std::move(ticketsRequest);
    } catch (const std::exception& error) {
        failed = true;
        failure = errorMessage(error);
    } catch (...) {
        failed = true;
    }
    try {
        stats = co_await std::move(statsRequest);
    } catch (const std::exception& error) {
        if (!failed) failure = errorMessage(error);
        failed = true;
    } catch (...) {
        failed = true;
    }
    if (!self) co_return;
    Q_EMIT loadAnswered(mine);

    const auto wanted = [&] { return status == m_status && mine > m_applied; };
    if (!failed && wanted()) {
        std::optional<QList<Ticket>> fresh;
        const bool unchanged = status == m_appliedStatus && answer.body == m_appliedBody &&
                               answer.contentType == m_appliedContentType;
        if (!unchanged) {
            try {
                fresh = co_await readTickets(answer);
            } catch (const std::exception& error) {
                failed = true;
                failure = errorMessage(error);
            } catch (...) {
                failed = true;
            }
            if (!self) co_return;
        }
        // Reading took a while: a newer load or another tab may have come first.
        if (!failed && wanted()) {
            m_applied = mine;
            apply(status, std::move(fresh), stats, answer);
        }
    }

    if (failed) {
        if (silent) qCDebug(lcInbox) << "silent load of" << status << "failed:" << failure;
        // Only the latest visible load of the current tab reports; an older one has been
        // overtaken by it.
        if (!silent && status == m_status && mine == m_latestVisible) {
            setLoadFailed(true);
            QString title = tr("Não foi possível carregar os atendimentos");
            co_await m_dialogs.showAppErrorDialog(std::move(failure), std::move(title));
            if (!self) co_return;
        }
    }
    if (!silent && mine == m_latestVisible) setLoading(false);
    Q_EMIT loadEnded(mine);
}

void HomeScreenState::apply(const QString& status, std::optional<QList<Ticket>> fresh,
                            const TicketStats& stats, const HttpResponse& answer) {
    if (fresh) {
        m_model.update(*fresh);
        m_appliedStatus = status;
        m_appliedBody = answer.body;
        m_appliedContentType = answer.contentType;
    }
    const QVariantMap before = counts();
    m_stats = stats;
    if (counts() != before) Q_EMIT countsChanged();
    // The open ticket gets its fresh record, or is dropped when it has left the tab.
    if (m_selected) setSelected(m_model.ticket(m_selected->id));
}
