// Differential target for MessageListReader: the input is two answers, split at the first NUL
// byte (JSON texts hold none). After the reader has read the first (or failed to), its reading
// of the second must be exactly the whole parse of the second (readMessageList): the same
// records field by field, or both refuse.
#include "errors.h"
#include "fuzz_check.h"
#include "message_list_reader.h"

#include <QStringList>

namespace {

template <typename T>
QString shown(const std::optional<T>& value) {
    if (!value) return QStringLiteral("-");
    if constexpr (std::is_same_v<T, QString>) return u'"' + *value + u'"';
    else if constexpr (std::is_same_v<T, QDateTime>)
        return value->toString(Qt::ISODateWithMs) + u'@' + QString::number(int(value->timeSpec()));
    else return QString::number(*value);
}

// When this input's reading began: a message whose creation time is unreadable is created "now"
// by each parse, so a creation time from then on reads as "now" rather than as an instant.
QDateTime g_began;

// Every field of the record, in one text.
QString fieldsOf(const Message& m) {
    return QStringList{QString::number(m.id),
                       shown(m.user_id),
                       m.type,
                       shown(m.body),
                       shown(m.media_url),
                       shown(m.media_type),
                       m.is_read ? QStringLiteral("read") : QStringLiteral("unread"),
                       m.created_at >= g_began ? QStringLiteral("now")
                                               : shown(std::optional(m.created_at)),
                       shown(m.replied_to_id),
                       shown(m.edited_at),
                       shown(m.deleted_at),
                       shown(m.whatsapp_message_id),
                       shown(m.media_width),
                       shown(m.media_height),
                       m.replyPreview}
        .join(u'|');
}

// The records as texts, or nothing when the reading refused the answer.
template <typename Read>
std::optional<QStringList> outcome(Read read) {
    try {
        QStringList records;
        for (const Message& m : read()) records.append(fieldsOf(m));
        return records;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzzInput(data, size);
    const qsizetype split = input.indexOf('\0');
    if (split < 0) return 0;
    g_began = QDateTime::currentDateTime();
    const HttpResponse first{200, "application/json", input.left(split), {}, {}};
    const HttpResponse second{200, "application/json", input.mid(split + 1), {}, {}};

    MessageListReader reader;
    try {
        (void)reader.read(first);
    } catch (const Failure&) {
    }
    const auto incremental = outcome([&] { return reader.read(second).messages; });
    const auto whole = outcome([&] { return readMessageList(second); });
    FUZZ_CHECK(incremental == whole);
    return 0;
}
