/*
 * Turns message records into rows and keeps what is derived from them in step: day chips, find
 * marks and folded search text. A change runs in two phases: the model's own about-to-change
 * signals and refresh() note the day texts shown now, then update() or put() ends with
 * signalDayTexts(), which signals those that came out different. Day texts are noted by message id
 * because rows shift meanwhile, whereas marks are keyed by row. A one-shot timer renews the date
 * after midnight and renames chips without touching the records.
 */
#include "screens/chat_screen/message_list_model.h"

#include "screens/chat_screen/day_separator.h"
#include "screens/chat_screen/reaction_groups.h"
#include "text_helpers.h"

#include <algorithm>
#include <utility>
#include <vector>

using bubble::MediaKind;

MessageListModel::MessageListModel(QString origin, QObject* parent)
    : QAbstractListModel(parent), m_origin(std::move(origin)) {
    // Which rows start a day is worked out against the rows as they are before each change.
    connect(this, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int) { noteDayText(first); });
    // The row after the removed block gets a new predecessor. If rows 2 to 4 go, row 5 may become
    // the first of its day and need a chip.
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int, int last) { noteDayText(last + 1); });
    // A move changes the predecessor of three places: the moved rows, the row that followed them
    // and the row they land in front of.
    connect(this, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex&, int first, int last, const QModelIndex&, int before) {
                for (int row = first; row <= last + 1; ++row) noteDayText(row);
                noteDayText(before);
            });
    connect(this, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this] { noteAllDayTexts(); });
    m_midnight.setSingleShot(true);
    connect(&m_midnight, &QTimer::timeout, this, &MessageListModel::refreshToday);
    refreshToday();
}

int MessageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> MessageListModel::roleNames() const {
    return {{MessageIdRole, "messageId"},   {FormRole, "form"},
            {SentRole, "sent"},             {BodyRole, "body"},
            {ShowTextRole, "showText"},     {MediaKindRole, "mediaKind"},
            {MediaUrlRole, "mediaUrl"},     {MediaWidthRole, "mediaWidth"},
            {MediaHeightRole, "mediaHeight"}, {MediaLabelRole, "mediaLabel"},
            {TimeTextRole, "timeText"},     {EditedRole, "edited"},
            {ReadRole, "isRead"},           {HasQuoteRole, "hasQuote"},
            {QuoteTextRole, "quoteText"},   {DayTextRole, "dayText"},
            {ReactionsRole, "reactions"},   {ReactionsTextRole, "reactionsText"},
            {MarkedBodyRole, "markedBody"}};
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Message& m = m_rows.at(index.row());
    // Kept as a lambda so that only the roles that depend on the media address pay for resolving
    // it.
    const auto address = [&] { return resolveMediaUrl(m.media_url, m_origin); };
    switch (role) {
    case MessageIdRole:
        return m.id;
    case FormRole:
        return int(bubble::formOf(m));
    case SentRole:
        return m.isSent();
    case BodyRole:
        return m.body.value_or(QString());
    case MarkedBodyRole: {
        const auto marks = m_marks.constFind(index.row());
        if (marks == m_marks.cend() || !m.body) return QString();
        return markedRichText(*m.body, *marks,
                              index.row() == m_markedRow ? m_markedIndex : -1);
    }
    case ShowTextRole:
        return bubble::showsText(m, bubble::mediaKindOf(m, address()));
    case MediaKindRole:
        return int(bubble::mediaKindOf(m, address()));
    case MediaUrlRole:
        return address();
    case MediaWidthRole:
        return m.media_width.value_or(0);
    case MediaHeightRole:
        return m.media_height.value_or(0);
    case MediaLabelRole:
        return bubble::mediaLabel(m, bubble::mediaKindOf(m, address()));
    case TimeTextRole:
        return bubble::timeText(m.created_at);
    case EditedRole:
        return m.edited_at.has_value();
    case ReadRole:
        return m.is_read;
    case HasQuoteRole:
        return m.replied_to_id.has_value();
    case QuoteTextRole:
        return m.replyPreview;
    case DayTextRole:
        return dayTextOf(index.row());
    case ReactionsRole:
        return bubble::reactionChips(bubble::groupReactions(m.reactions, m_me));
    case ReactionsTextRole:
        return bubble::spokenReactions(bubble::groupReactions(m.reactions, m_me));
    default:
        return {};
    }
}

// The day text is missing from these roles because it depends on the row before as well; refresh()
// notes it separately.
QList<int> MessageListModel::changedRoles(const Message& before, const Message& after) {
    QList<int> roles;
    const auto add = [&roles](std::initializer_list<int> some) {
        for (int role : some)
            if (!roles.contains(role)) roles.append(role);
    };
    if (before.id != after.id) add({MessageIdRole});
    if (before.type != after.type) add({FormRole, SentRole});
    if (before.deleted_at.has_value() != after.deleted_at.has_value()) add({FormRole});
    if (before.body != after.body) add({BodyRole, ShowTextRole, MediaLabelRole});
    if (before.media_url != after.media_url || before.media_type != after.media_type)
        add({MediaKindRole, MediaUrlRole, ShowTextRole, MediaLabelRole});
    if (before.media_width != after.media_width) add({MediaWidthRole});
    if (before.media_height != after.media_height) add({MediaHeightRole});
    // Compares the drawn text, not the moment: a time that moves from 10:15:02 to 10:15:40 still
    // reads 10:15 and adds no role.
    if (bubble::timeText(before.created_at) != bubble::timeText(after.created_at))
        add({TimeTextRole});
    if (before.edited_at.has_value() != after.edited_at.has_value()) add({EditedRole});
    if (before.is_read != after.is_read) add({ReadRole});
    if (before.replied_to_id.has_value() != after.replied_to_id.has_value()) add({HasQuoteRole});
    if (before.replyPreview != after.replyPreview) add({QuoteTextRole});
    if (before.reactions != after.reactions) add({ReactionsRole, ReactionsTextRole});
    return roles;
}

// Whether two versions of a message differ in anything the record holds, shown or not.
bool MessageListModel::Rows::sameRecord(const Message& a, const Message& b) {
    // QDateTime's equality compares moments, so a time given in UTC and the same moment in local
    // time count as equal; the time spec is compared too because it can change the text drawn.
    return a.id == b.id && a.user_id == b.user_id && a.type == b.type && a.body == b.body &&
           a.media_url == b.media_url && a.media_type == b.media_type && a.is_read == b.is_read &&
           a.created_at == b.created_at && a.created_at.timeSpec() == b.created_at.timeSpec() &&
           a.replied_to_id == b.replied_to_id && a.edited_at == b.edited_at &&
           a.deleted_at == b.deleted_at && a.whatsapp_message_id == b.whatsapp_message_id &&
           a.media_width == b.media_width && a.media_height == b.media_height &&
           a.replyPreview == b.replyPreview && a.reactions == b.reactions;
}

// A difference nothing draws (the author's id, the WhatsApp id) is kept without a signal.
QList<int> MessageListModel::Rows::refresh(Message& row, const Message& message) const {
    if (row.created_at != message.created_at ||
        row.created_at.timeSpec() != message.created_at.timeSpec()) {
        // `row` must refer to an element of the model's own storage, since its position is worked
        // out from its address.
        const int at = int(&row - model->m_rows.rows().constData());
        // Both rows are noted before the record is overwritten, or the text kept as "before" would
        // already be the new one. The next row counts because its chip depends on this row's day.
        model->noteDayText(at);
        model->noteDayText(at + 1);
    }
    QList<int> roles = changedRoles(row, message);
    row = message;
    return roles;
}

bool MessageListModel::update(const QList<Message>& fresh, qsizetype unchanged) {
    const bool changed = m_rows.update(fresh, Rows{{}, this}, unchanged);
    signalDayTexts();
    return changed;
}

bool MessageListModel::put(const Message& message) {
    const bool changed = m_rows.put(message, Rows{{}, this});
    signalDayTexts();
    return changed;
}

// The result is a reference into m_folded, so use it before the next call, which may insert an
// entry and move the others.
const FoldedText& MessageListModel::foldedTextAt(int row) const {
    static const FoldedText none;
    if (row < 0 || row >= m_rows.size()) return none;
    const Message& m = m_rows.at(row);
    const auto form = bubble::formOf(m);
    const bool shown = m.body && form != bubble::Form::Deleted &&
                       (form == bubble::Form::System ||
                        bubble::showsText(m, bubble::mediaKindOf(m, resolveMediaUrl(m.media_url, m_origin))));
    const QString& source = shown ? *m.body : none.text;
    auto found = m_folded.find(m.id);
    // The same shared text costs a pointer comparison; another one is compared, then folded.
    if (found != m_folded.end() &&
        (found->source.constData() == source.constData() || found->source == source))
        return found->folded;
    if (found == m_folded.end()) found = m_folded.insert(m.id, {});
    // Keeping the source also keeps its buffer alive, so an equal address in the test above cannot
    // belong to a freed text whose memory was reused.
    found->source = source;
    found->folded = foldedWithOffsets(source);
    return found->folded;
}

void MessageListModel::setMarks(QHash<int, QList<TextRange>> marks, int currentRow,
                                int currentIndex) {
    QList<int> changed;
    for (auto it = m_marks.cbegin(); it != m_marks.cend(); ++it) {
        const auto now = marks.constFind(it.key());
        // The old and the new current row are signalled even when their ranges are equal, because
        // the stronger highlight may have moved between them or within one.
        if (now == marks.cend() || *now != *it || it.key() == m_markedRow || it.key() == currentRow)
            changed.append(it.key());
    }
    for (auto it = marks.cbegin(); it != marks.cend(); ++it)
        if (!m_marks.contains(it.key())) changed.append(it.key());
    // The new marks are in place before any signal goes out, since a view may read MarkedBodyRole
    // back while handling it.
    m_marks = std::move(marks);
    m_markedRow = currentRow;
    m_markedIndex = currentIndex;
    for (const int row : changed)
        if (row < m_rows.size()) Q_EMIT dataChanged(index(row), index(row), {MarkedBodyRole});
}

void MessageListModel::clear() {
    m_folded.clear();
    m_marks.clear();
    m_markedRow = m_markedIndex = -1;
    // An already empty list emits no reset, but its marks and folded texts have been dropped by
    // then.
    if (m_rows.size() == 0) return;
    m_rows.reset({}, Rows{{}, this});
    m_dayTextsBefore.clear();
}

void MessageListModel::setMe(std::optional<qint64> me) {
    if (me == m_me) return;
    m_me = me;
    // Only the rows with reactions show whose they are.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).reactions.isEmpty()) continue;
        const QModelIndex at = index(row);
        Q_EMIT dataChanged(at, at, {ReactionsRole});
    }
}

void MessageListModel::setCalendar(const QTimeZone& zone, std::function<QDateTime()> now) {
    m_zone = zone;
    m_now = std::move(now);
    refreshToday();
}

QDate MessageListModel::dayOf(int row) const {
    return bubble::localDayOf(m_rows.at(row).created_at, m_zone);
}

QString MessageListModel::dayTextOf(int row) const {
    const QDate day = dayOf(row);
    // Row 0 has no predecessor and so gets a name. With messages at 23:50, 00:10 and 00:20 local
    // time, the first two rows carry one and the third is empty.
    if (row > 0 && dayOf(row - 1) == day) return {};
    return bubble::dayLabel(day, m_today);
}

QString MessageListModel::dayTextAt(int row) const {
    if (row < 0 || row >= m_rows.size()) return {};
    return bubble::dayLabel(dayOf(row), m_today);
}

void MessageListModel::noteDayText(int row) {
    // Callers may pass a row just past either end, such as `last + 1` after removing the tail;
    // there is nothing to note there.
    if (row < 0 || row >= m_rows.size()) return;
    const qint64 id = m_rows.at(row).id;
    // The first note wins: a later step of the same change would see rows already half altered,
    // not what the view last showed.
    if (!m_dayTextsBefore.contains(id)) m_dayTextsBefore.insert(id, dayTextOf(row));
}

void MessageListModel::noteAllDayTexts() {
    for (int row = 0; row < m_rows.size(); ++row) noteDayText(row);
}

void MessageListModel::signalDayTexts() {
    if (m_dayTextsBefore.isEmpty()) return;
    // The notes are emptied before anything is emitted, so a change started by a listener begins
    // with its own. Messages removed meanwhile have no row and drop out below.
    const QHash<qint64, QString> before = std::exchange(m_dayTextsBefore, {});
    std::vector<int> changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (const int row = rowOf(it.key()); row >= 0 && dayTextOf(row) != it.value())
            changed.push_back(row);
    // In row order, so that the signals do not depend on the hash's order.
    std::sort(changed.begin(), changed.end());
    for (const int row : changed) {
        const QModelIndex at = index(row);
        Q_EMIT dataChanged(at, at, {DayTextRole});
    }
}

void MessageListModel::refreshToday() {
    const QDateTime now = m_now().toTimeZone(m_zone);
    const QDate today = now.date();
    // A little past midnight, so that the clock has surely turned.
    const QDateTime midnight = QDateTime(today.addDays(1), QTime(0, 0), m_zone).addSecs(1);
    // At 22:00 this waits two hours and one second. The cap fits a 25-hour day: the timer then
    // fires early, finds the same date and is set again.
    m_midnight.start(int(std::clamp<qint64>(now.msecsTo(midnight), 1000, 24 * 3600 * 1000)));
    // The timer is set before this return, otherwise an early firing would be the last one.
    if (today == m_today) return;
    const QDate before = std::exchange(m_today, today);
    // Only the chips whose name changes ("Hoje" becomes "Ontem"; a date long past keeps its
    // name), one signal per run of neighbours.
    int runStart = -1;
    QDate previous;
    // Runs one step past the last row, where `renamed` stays false, so that a run reaching the end
    // is closed and signalled too.
    for (int row = 0; row <= m_rows.size(); ++row) {
        bool renamed = false;
        if (row < m_rows.size()) {
            const QDate day = dayOf(row);
            renamed = (row == 0 || day != previous) &&
                      bubble::dayLabel(day, before) != bubble::dayLabel(day, today);
            previous = day;
        }
        if (renamed && runStart < 0) runStart = row;
        if (!renamed && runStart >= 0) {
            Q_EMIT dataChanged(index(runStart), index(row - 1), {DayTextRole});
            runStart = -1;
        }
    }
    Q_EMIT todayChanged();
}
