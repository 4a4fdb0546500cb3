/*
 * Turns tickets into list rows together with values derived from them: the age text, a search text
 * kept in a shared store, and a fingerprint for quick comparison. Fresh lists go through replace()
 * or update(), which hand a Rows helper to the row container; the helper builds rows, recognises
 * unchanged ones and names the roles a change touches. Afterwards the text store is rewritten if
 * too much of it is unused. Ages also change with time alone, so refreshAges() recomputes them
 * apart from any new data, and unread marks are kept by ticket id outside the rows.
 */
#include "ticket_list_model.h"

#include "text_helpers.h"
#include "ticket_search.h"

#include <cstdint>

namespace {

// A missing date and an invalid one both become no instant, so later code has a single case
// without an age.
std::optional<qint64> instantOf(const std::optional<QDateTime>& moment) {
    if (!moment || !moment->isValid()) return std::nullopt;
    return moment->toMSecsSinceEpoch();
}

QString positionTextOf(const Ticket& ticket) {
    return ticket.queue_position ? QStringLiteral("#") + QString::number(*ticket.queue_position)
                                 : QString();
}

// While this returns true, refresh() keeps the stored search text, so a field that the search text
// draws on has to be compared here.
bool sameSearchedTexts(const Ticket& a, const Ticket& b) {
    return a.contact == b.contact && a.last_message == b.last_message &&
           a.protocol == b.protocol && a.sector == b.sector;
}

}  // namespace

// The clock is a stored function, read once per replace(), update() or refreshAges(), so all rows
// of one pass are measured against the same moment.
TicketListModel::TicketListModel(QObject* parent)
    : QAbstractListModel(parent), m_clock([] { return QDateTime::currentDateTimeUtc(); }) {}

int TicketListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> TicketListModel::roleNames() const {
    return {{TicketIdRole, "ticketId"},       {DisplayNameRole, "displayName"},
            {InitialsRole, "initials"},       {PreviewRole, "preview"},
            {AgeRole, "age"},                 {HasSectorRole, "hasSector"},
            {SectorNameRole, "sectorName"},   {PositionTextRole, "positionText"},
            {SearchTextRole, "searchText"},   {DescriptionRole, "description"},
            {UnreadRole, "unread"}};
}

// Falls back from name to phone when the name is empty, and to a placeholder without a contact.
// The initials are taken from this result, so they follow the same fallback.
QString TicketListModel::displayNameOf(const Ticket& ticket) {
    if (!ticket.contact) return tr("Desconhecido");
    if (!ticket.contact->name.isEmpty()) return ticket.contact->name;
    return ticket.contact->phone;
}

QVariant TicketListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows.at(index.row());
    const Ticket& t = row.ticket;
    switch (role) {
        case TicketIdRole:
            return t.id;
        case Qt::DisplayRole:
        case DisplayNameRole:
            return displayNameOf(t);
        case InitialsRole:
            return initialsOf(displayNameOf(t));
        case PreviewRole:
            return t.last_message ? *t.last_message : tr("Sem mensagens");
        case AgeRole:
            // The stored text, not one computed on reading: it stays as it is until refreshAges()
            // or a new last message replaces it.
            return row.age.shown;
        case HasSectorRole:
            return t.sector.has_value();
        case SectorNameRole:
            return t.sector ? t.sector->name : QString();
        case PositionTextRole:
            return positionTextOf(t);
        case SearchTextRole:
            return QString::fromUtf8(m_searchTexts.at(row.searchText));
        case DescriptionRole:
            return descriptionOf(row);
        case UnreadRole:
            return m_unread.contains(t.id);
        default:
            return {};
    }
}

// The mark is kept even when no row has this ticket; then there is just no signal, and a row that
// appears later reads it from the set.
void TicketListModel::setUnread(qint64 ticketId, bool unread) {
    if (unread == m_unread.contains(ticketId)) return;
    if (unread)
        m_unread.insert(ticketId);
    else
        m_unread.remove(ticketId);
    if (const int row = rowOf(ticketId); row >= 0)
        Q_EMIT dataChanged(index(row), index(row), {UnreadRole});
}

std::optional<Ticket> TicketListModel::ticket(qint64 ticketId) const {
    const int row = rowOf(ticketId);
    if (row < 0) return std::nullopt;
    return m_rows.at(row).ticket;
}

TicketListModel::Age TicketListModel::ageOf(const std::optional<qint64>& ms, const QDateTime& now) {
    if (!ms) return {};
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
    // A moment ahead of the clock counts as 0 minutes, never a negative age. Division drops the
    // remainder: 150 seconds give 2 minutes.
    return {timeAgo(moment, now), std::max<qint64>(0, moment.msecsTo(now) / 1000 / 60)};
}

QString TicketListModel::spokenAgeOf(qint64 minutes) {
    // In the same whole units as the shown age (timeAgo).
    const Elapsed elapsed = elapsedOf(minutes * 60);
    const qint64 n = elapsed.count;
    switch (elapsed.unit) {
        case Elapsed::Now:
            return tr("agora");
        case Elapsed::Minutes:
            return n == 1 ? tr("há 1 minuto") : tr("há %1 minutos").arg(n);
        case Elapsed::Hours:
            return n == 1 ? tr("há 1 hora") : tr("há %1 horas").arg(n);
        case Elapsed::Days:
            return n == 1 ? tr("há 1 dia") : tr("há %1 dias").arg(n);
    }
    return {};
}

// Absent parts leave no separator behind. A ticket with message "Oi", no age, sector "Vendas" and
// position 2 gives "Oi · Vendas · 2º na fila". A missing message is replaced by the placeholder,
// while a present but empty one is left out.
QString TicketListModel::descriptionOf(const Row& row) {
    const Ticket& t = row.ticket;
    QStringList parts;
    if (const QString preview = t.last_message ? *t.last_message : tr("Sem mensagens");
        !preview.isEmpty())
        parts << preview;
    if (row.age.minutes >= 0) parts << spokenAgeOf(row.age.minutes);
    if (t.sector && !t.sector->name.isEmpty()) parts << t.sector->name;
    if (t.queue_position) parts << tr("%1º na fila").arg(*t.queue_position);
    return parts.join(QStringLiteral(" · "));
}

// The age is filled in after the row is built because it is computed from the row's own instant.
TicketListModel::Row TicketListModel::Rows::makeRow(const Ticket& ticket) const {
    Row row{ticket, instantOf(ticket.last_message_at), {}, searchTexts->add(searchTextOf(ticket)),
            fingerprintOf(ticket)};
    row.age = ageOf(row.lastMessageMs, now);
    ages.share(row.age.shown);
    return row;
}

// Returns 0 for "no fingerprint known", which makes callers compare in full. That covers a missing
// list, lists of different length, and a ticket that is not an entry of `fresh`, such as a copy.
quint64 TicketListModel::Rows::fingerprintOf(const Ticket& ticket) const {
    if (!fresh || !fingerprints || fingerprints->size() != fresh->size()) return 0;
    // By address: the engine hands over the entries of `fresh` themselves.
    const auto at = reinterpret_cast<std::uintptr_t>(&ticket);
    const auto first = reinterpret_cast<std::uintptr_t>(fresh->constData());
    const auto end = reinterpret_cast<std::uintptr_t>(fresh->constData() + fresh->size());
    // The remainder test rejects an address inside an entry. If a Ticket took 200 bytes, an offset
    // of 600 would be entry 3, while 650 would match none.
    if (at < first || at >= end || (at - first) % sizeof(Ticket) != 0) return 0;
    return (*fingerprints)[qsizetype((at - first) / sizeof(Ticket))];
}

// Equal nonzero fingerprints settle it without looking at the fields. Different ones do not prove
// a change, so the tickets are compared, and an equal one takes over the new fingerprint to let
// the next comparison end early.
bool TicketListModel::Rows::sameRecord(const Row& row, const Ticket& ticket) const {
    const quint64 print = fingerprintOf(ticket);
    if (print != 0 && row.fingerprint == print) return true;
    if (!(row.ticket == ticket)) return false;
    row.fingerprint = print;
    return true;
}

// Compares field by field against the old ticket, which must therefore stay in place until all
// comparisons are done. `described` collects changes to the parts descriptionOf() joins; the
// contact is not one of them.
QList<int> TicketListModel::Rows::refresh(Row& old, const Ticket& ticket) const {
    QList<int> roles;
    bool described = false;
    if (old.ticket.contact != ticket.contact) roles << DisplayNameRole << InitialsRole;
    if (old.ticket.last_message != ticket.last_message) {
        roles << PreviewRole;
        described = true;
    }
    if (old.ticket.sector != ticket.sector) {
        roles << HasSectorRole << SectorNameRole;
        described = true;
    }
    if (old.ticket.queue_position != ticket.queue_position) {
        roles << PositionTextRole;
        described = true;
    }
    if (!sameSearchedTexts(old.ticket, ticket)) {
        roles << SearchTextRole;
        old.searchText = searchTexts->add(searchTextOf(ticket));
    }
    const std::optional<qint64> lastMessageMs = instantOf(ticket.last_message_at);
    // Only a changed instant leads to a new age here; ageing of an unchanged message is left to
    // refreshAges().
    if (lastMessageMs != old.lastMessageMs) {
        old.lastMessageMs = lastMessageMs;
        Age age = ageOf(lastMessageMs, now);
        ages.share(age.shown);
        if (age.shown != old.age.shown) {
            roles << AgeRole;
            described = true;
        }
        old.age = std::move(age);
    }
    old.ticket = ticket;
    old.fingerprint = fingerprintOf(ticket);
    if (described) roles << DescriptionRole;
    // A change no role shows (status, observations, ...) is kept without a signal.
    return roles;
}

void TicketListModel::replace(const QList<Ticket>& fresh, const QList<quint64>& fingerprints) {
    // The old rows' texts stay where they are until the new rows replaced them.
    m_rows.reset(fresh, Rows{m_clock(), &fresh, &fingerprints, &m_searchTexts, {}});
    // Runs after the rows are in place, because it counts and rewrites the places that the current
    // rows hold.
    keepSearchTextsTight();
}

void TicketListModel::update(const QList<Ticket>& fresh, const QList<quint64>& fingerprints) {
    m_rows.update(fresh, Rows{m_clock(), &fresh, &fingerprints, &m_searchTexts, {}});
    keepSearchTextsTight();
}

// With 400,000 live bytes the allowed waste is a quarter, 100,000: a store of 450,000 bytes is
// kept and one of 520,000 is rewritten. Below 256 KiB live, a fixed 64 KiB applies instead. No
// signal is needed, as each row's text stays the same and only its place changes.
void TicketListModel::keepSearchTextsTight() {
    if (!m_searchTexts.worthALook()) return;
    qsizetype live = 0;
    for (const Row& row : m_rows.rows()) live += row.searchText.size;
    if (!m_searchTexts.outweighs(live)) {
        // Makes the next count wait until enough new bytes were written, instead of repeating it
        // on each update.
        m_searchTexts.looked();
        return;
    }
    // With room to spare, so that the next changes do not grow it at once.
    SearchTexts tight(live + live / 8);
    for (int row = 0; row < m_rows.size(); ++row) {
        SearchTexts::Place& place = m_rows.derivedAt(row).searchText;
        // at() gives a view into the old buffer, so that buffer must live until the last row is
        // copied; only then is it replaced.
        place = tight.add(m_searchTexts.at(place));
    }
    tight.looked();
    m_searchTexts = std::move(tight);
}

// Sends one signal per run of neighbouring rows whose shown age changed. If rows 2 to 4 change and
// row 5 does not, flush(5) reports 2 to 4; `end` is the row after the run.
void TicketListModel::refreshAges() {
    const QDateTime now = m_clock();
    int runStart = -1;
    const auto flush = [&](int end) {
        if (runStart < 0) return;
        Q_EMIT dataChanged(index(runStart), index(end - 1), {AgeRole, DescriptionRole});
        runStart = -1;
    };
    SharedTexts ages;
    for (int row = 0; row < m_rows.size(); ++row) {
        Age age = ageOf(m_rows.at(row).lastMessageMs, now);
        Age& kept = m_rows.derivedAt(row).age;
        const bool same = age.shown == kept.shown;
        // Stored even when the text is the same, so the minutes behind the spoken age keep up with
        // the clock.
        kept.minutes = age.minutes;
        // An unchanged text keeps its copy, and all rows of one text share one.
        if (!same) kept.shown = std::move(age.shown);
        ages.share(kept.shown);
        if (same) {
            flush(row);
            continue;
        }
        if (runStart < 0) runStart = row;
    }
    // Reports a run that reaches the last row, which no unchanged row has closed. With no rows or
    // no open run it does nothing.
    flush(m_rows.size());
}
