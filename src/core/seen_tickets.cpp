/*
 * Keeps a map from ticket id to moment in memory and mirrors it in the attendant's store. The
 * constructor loads it; after that markSeen alone changes it, trims it to the limit and has save()
 * rewrite the whole object, with ids as decimal keys and moments as ISO text with milliseconds.
 */
#include "seen_tickets.h"

#include "attendant_store.h"

#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>
#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace {

const QString kPurpose = QStringLiteral("seen");

}  // namespace

SeenTickets::SeenTickets(AttendantStore& store) : m_store(store) {
    const QJsonObject kept = m_store.read(kPurpose);
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        bool isNumber = false;
        const qint64 id = it.key().toLongLong(&isNumber);
        const QDateTime moment = QDateTime::fromString(it.value().toString(), Qt::ISODateWithMs);
        // An entry this program did not write is skipped, not fatal.
        if (isNumber && moment.isValid()) m_moments.insert(id, moment);
    }
}

std::optional<QDateTime> SeenTickets::lastSeen(qint64 ticketId) const {
    const auto found = m_moments.constFind(ticketId);
    if (found == m_moments.cend()) return std::nullopt;
    return *found;
}

bool SeenTickets::markSeen(qint64 ticketId, const QDateTime& lastMessageAt) {
    const auto found = m_moments.constFind(ticketId);
    // QDateTime's == compares instants, so 12:00Z equals 09:00-03:00. The offset is compared too,
    // so that a moment sent in another notation is still stored as given.
    if (found != m_moments.cend() && *found == lastMessageAt &&
        found->offsetFromUtc() == lastMessageAt.offsetFromUtc())
        return false;
    m_moments.insert(ticketId, lastMessageAt);
    if (m_moments.size() > kLimit) {
        QList<std::pair<QDateTime, qint64>> byAge;
        byAge.reserve(m_moments.size());
        for (auto it = m_moments.cbegin(); it != m_moments.cend(); ++it)
            byAge.append({*it, it.key()});
        // Sorts by moment, then by id when moments tie. With 5001 entries the loop removes one,
        // which can be the ticket just marked if its moment is the oldest.
        std::sort(byAge.begin(), byAge.end());
        for (qsizetype i = 0; i < byAge.size() - kLimit; ++i) m_moments.remove(byAge[i].second);
    }
    save();
    return true;
}

void SeenTickets::save() {
    QJsonObject values;
    for (auto it = m_moments.cbegin(); it != m_moments.cend(); ++it)
        values.insert(QString::number(it.key()), it->toString(Qt::ISODateWithMs));
    try {
        m_store.write(kPurpose, values);
    } catch (const std::exception& error) {
        qCWarning(lcStore) << "seen tickets not saved:" << error.what();
    }
}
