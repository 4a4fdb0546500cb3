#include "screens/chat_screen/message_list_model.h"

#include "text_helpers.h"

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
    const Message& m = m_rows.at(index.row());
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

// Whether two versions of a message differ in anything the record holds, shown or not.
bool MessageListModel::Rows::sameRecord(const Message& a, const Message& b) {
    return a.id == b.id && a.user_id == b.user_id && a.type == b.type && a.body == b.body &&
           a.media_url == b.media_url && a.media_type == b.media_type && a.is_read == b.is_read &&
           a.created_at == b.created_at && a.created_at.timeSpec() == b.created_at.timeSpec() &&
           a.replied_to_id == b.replied_to_id && a.edited_at == b.edited_at &&
           a.deleted_at == b.deleted_at && a.whatsapp_message_id == b.whatsapp_message_id &&
           a.media_width == b.media_width && a.media_height == b.media_height &&
           a.replyPreview == b.replyPreview;
}

// A difference nothing draws (the author's id, the WhatsApp id) is kept without a signal.
QList<int> MessageListModel::Rows::refresh(Message& row, const Message& message) {
    QList<int> roles = changedRoles(row, message);
    row = message;
    return roles;
}

bool MessageListModel::update(const QList<Message>& fresh, qsizetype unchanged) {
    return m_rows.update(fresh, Rows{}, unchanged);
}

bool MessageListModel::put(const Message& message) {
    return m_rows.put(message, Rows{});
}

void MessageListModel::clear() {
    if (m_rows.size() == 0) return;
    m_rows.reset({}, Rows{});
}
