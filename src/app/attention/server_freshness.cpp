/*
 * Feeds poll results and clock readings into a Freshness value and turns its changes into Qt
 * signals. Answers, failures and the single-shot timer all end in apply(), which emits nothing
 * unless the state flips.
 */
#include "server_freshness.h"

#include <QDateTime>

#include <algorithm>

ServerFreshness::Clock ServerFreshness::systemClock() {
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

ServerFreshness::ServerFreshness(Clock clock, QObject* parent)
    : QObject(parent), m_clock(std::move(clock)), m_state(m_clock()) {
    m_staleTimer.setSingleShot(true);
    connect(&m_staleTimer, &QTimer::timeout, this, &ServerFreshness::check);
}

void ServerFreshness::answered() {
    // If the old timer kept running, the next failed() would find it active and not arm one for
    // the new, later deadline.
    m_staleTimer.stop();
    apply(m_state.answered(m_clock()));
}

void ServerFreshness::failed() {
    apply(m_state.failed(m_clock()));
    // No further failure need come for the line to show in time (the polls back off).
    if (const auto at = m_state.staleAtMs(); at && !m_staleTimer.isActive())
        m_staleTimer.start(
            int(std::clamp<qint64>(*at - m_clock(), 0, Freshness::kStaleAfterMs + 1)));
}

void ServerFreshness::check() {
    apply(m_state.check(m_clock()));
}

QString ServerFreshness::updatedText() const {
    const auto last = m_state.lastGoodMs();
    if (!last) return {};
    const QString time = QDateTime::fromMSecsSinceEpoch(*last).toString(QStringLiteral("HH:mm"));
    return tr("Atualizado às %1").arg(time);
}

void ServerFreshness::apply(Freshness::Change change) {
    switch (change) {
        case Freshness::Change::None:
            return;
        case Freshness::Change::Dropped:
            m_announcement = tr("Sem conexão com o servidor");
            break;
        case Freshness::Change::Returned:
            m_announcement = tr("Conexão com o servidor restabelecida");
            break;
    }
    Q_EMIT offlineChanged();
    Q_EMIT announcementChanged();
    // Emitted last, so directly connected slots already find the new offline state and
    // announcement in place.
    if (change == Freshness::Change::Returned) Q_EMIT returned();
}
