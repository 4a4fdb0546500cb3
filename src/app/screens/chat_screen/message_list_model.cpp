#include "screens/chat_screen/message_list_model.h"

#include "text_helpers.h"

#include <QSet>

using bubble::MediaKind;

MessageListModel::MessageListModel(QString origin, QObject* parent)
    : QAbstractListModel(parent), m_origin(std::move(origin)) {}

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
            {QuoteTextRole, "quoteText"}};
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Message& m = m_rows[index.row()];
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
    default:
        return {};
    }
}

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
    if (bubble::timeText(before.created_at) != bubble::timeText(after.created_at))
        add({TimeTextRole});
    if (before.edited_at.has_value() != after.edited_at.has_value()) add({EditedRole});
    if (before.is_read != after.is_read) add({ReadRole});
    if (before.replied_to_id.has_value() != after.replied_to_id.has_value()) add({HasQuoteRole});
    if (before.replyPreview != after.replyPreview) add({QuoteTextRole});
    return roles;
}

namespace {

// Whether two versions of a message differ in anything the record holds, shown or not.
bool sameRecord(const Message& a, const Message& b) {
    return a.id == b.id && a.user_id == b.user_id && a.type == b.type && a.body == b.body &&
           a.media_url == b.media_url && a.media_type == b.media_type && a.is_read == b.is_read &&
           a.created_at == b.created_at && a.created_at.timeSpec() == b.created_at.timeSpec() &&
           a.replied_to_id == b.replied_to_id && a.edited_at == b.edited_at &&
           a.deleted_at == b.deleted_at && a.whatsapp_message_id == b.whatsapp_message_id &&
           a.media_width == b.media_width && a.media_height == b.media_height &&
           a.replyPreview == b.replyPreview;
}

}  // namespace

void MessageListModel::rebuildIndex() const {
    m_index.clear();
    m_index.reserve(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row) m_index.insert(m_rows[row].id, row);
    m_indexDirty = false;
}

int MessageListModel::rowOf(qint64 id) const {
    if (m_indexDirty) rebuildIndex();
    return m_index.value(id, -1);
}

// A row at or after `from` holding `id`. Ids repeat only in a faulty list; then a row may be
// missed and the message inserted anew, and the leftover row goes at the end of update().
int MessageListModel::findFrom(qint64 id, int from) const {
    const int row = rowOf(id);
    return row >= from ? row : -1;
}

void MessageListModel::removeRowsNotIn(const QList<Message>& fresh, int from) {
    QSet<qint64> kept;
    kept.reserve(fresh.size() - from);
    for (qsizetype i = from; i < fresh.size(); ++i) kept.insert(fresh[i].id);
    // Bottom-up, one signal per run of neighbouring rows.
    for (int last = int(m_rows.size()) - 1; last >= from;) {
        if (kept.contains(m_rows[last].id)) {
            --last;
            continue;
        }
        int first = last;
        while (first - 1 >= from && !kept.contains(m_rows[first - 1].id)) --first;
        beginRemoveRows({}, first, last);
        m_rows.remove(first, last - first + 1);
        m_indexDirty = true;
        endRemoveRows();
        last = first - 1;
    }
}

void MessageListModel::insertRun(int at, const QList<Message>& fresh, int begin, int end) {
    const int count = end - begin;
    beginInsertRows({}, at, at + count - 1);
    if (at == m_rows.size()) {
        // The usual case (a first load, new messages at the end): one copy of each record.
        m_rows.reserve(m_rows.size() + count);
        for (int i = begin; i < end; ++i) m_rows.append(fresh[i]);
        if (!m_indexDirty)
            for (int row = at; row < m_rows.size(); ++row) m_index.insert(m_rows[row].id, row);
    } else {
        QList<Message> rows;
        rows.reserve(m_rows.size() + count);
        rows.append(m_rows.first(at));
        rows.append(fresh.sliced(begin, count));
        rows.append(m_rows.sliced(at));
        m_rows = std::move(rows);
        m_indexDirty = true;
    }
    endInsertRows();
}

bool MessageListModel::replaceRow(int row, const Message& message) {
    if (sameRecord(m_rows[row], message)) return false;
    const QList<int> roles = changedRoles(m_rows[row], message);
    m_rows[row] = message;
    // A difference nothing draws (the author's id, the WhatsApp id) is kept without a signal.
    if (roles.isEmpty()) return false;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, roles);
    return true;
}

bool MessageListModel::update(const QList<Message>& fresh, qsizetype unchanged) {
    const int known = int(std::min({unchanged, m_serverRows, fresh.size(), m_rows.size()}));
    const int rowsBefore = int(m_rows.size());
    bool changed = false;

    removeRowsNotIn(fresh, known);
    changed = changed || m_rows.size() != rowsBefore;

    for (int i = known; i < fresh.size();) {
        const int at = findFrom(fresh[i].id, i);
        if (at < 0) {
            // Neighbouring new messages go in as one insertion (a first load: all of them).
            int end = i + 1;
            while (end < fresh.size() && findFrom(fresh[end].id, i) < 0) ++end;
            insertRun(i, fresh, i, end);
            changed = true;
            i = end;
            continue;
        }
        if (at != i) {
            beginMoveRows({}, at, at, {}, i);
            m_rows.move(at, i);
            m_indexDirty = true;
            endMoveRows();
            changed = true;
        }
        changed = replaceRow(i, fresh[i]) || changed;
        ++i;
    }

    if (m_rows.size() > fresh.size()) {
        // Rows left over from a list that repeated an id.
        beginRemoveRows({}, int(fresh.size()), int(m_rows.size()) - 1);
        m_rows.resize(fresh.size());
        m_indexDirty = true;
        endRemoveRows();
        changed = true;
    }
    m_serverRows = fresh.size();
    return changed;
}

bool MessageListModel::put(const Message& message) {
    const int row = rowOf(message.id);
    if (row >= 0) {
        m_serverRows = std::min<qsizetype>(m_serverRows, row);
        return replaceRow(row, message);
    }
    insertRun(int(m_rows.size()), {message}, 0, 1);
    return true;
}

void MessageListModel::clear() {
    if (m_rows.isEmpty() && m_serverRows == 0) return;
    beginResetModel();
    m_rows.clear();
    m_index.clear();
    m_indexDirty = false;
    m_serverRows = 0;
    endResetModel();
}
