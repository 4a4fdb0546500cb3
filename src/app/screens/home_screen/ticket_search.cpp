#include "ticket_search.h"

#include <cstring>

namespace {

// Between the texts of a search text. A needle without it cannot match across two texts.
constexpr char16_t kSeparator = 0x1F;

}  // namespace

SearchNeedle::SearchNeedle(const QString& query)
    : m_text(query.trimmed().toLower()),
      m_utf8(m_text.toUtf8()),
      m_holdsSeparator(m_text.contains(QChar(kSeparator))) {
    const qsizetype length = m_utf8.size();
    m_skip.fill(length);
    for (qsizetype i = 0; i + 1 < length; ++i) m_skip[uchar(m_utf8[i])] = length - 1 - i;
}

bool SearchNeedle::occursIn(const QByteArray& text) const {
    const qsizetype length = m_utf8.size();
    const qsizetype size = text.size();
    if (length > size) return false;
    const auto* haystack = reinterpret_cast<const uchar*>(text.constData());
    const auto* needle = reinterpret_cast<const uchar*>(m_utf8.constData());
    if (length == 1) return std::memchr(haystack, needle[0], size_t(size)) != nullptr;
    const uchar last = needle[length - 1];
    for (qsizetype end = length - 1; end < size; end += m_skip[haystack[end]]) {
        if (haystack[end] == last &&
            std::memcmp(haystack + end - length + 1, needle, size_t(length - 1)) == 0)
            return true;
    }
    return false;
}

bool SearchNeedle::finds(const Ticket& ticket, const QByteArray& searchText) const {
    if (m_text.isEmpty()) return true;
    if (!m_holdsSeparator) return occursIn(searchText);
    // A needle that holds the separator itself (pasted): test the texts one by one.
    const auto in = [this](const QString& text) { return text.toLower().contains(m_text); };
    return (ticket.contact && (in(ticket.contact->name) || in(ticket.contact->phone))) ||
           (ticket.last_message && in(*ticket.last_message)) ||
           (ticket.protocol && in(*ticket.protocol)) || (ticket.sector && in(ticket.sector->name));
}

QByteArray searchTextOf(const Ticket& ticket) {
    QString text;
    if (ticket.contact) text += ticket.contact->name.toLower();
    text += QChar(kSeparator);
    if (ticket.contact) text += ticket.contact->phone.toLower();
    text += QChar(kSeparator);
    if (ticket.last_message) text += ticket.last_message->toLower();
    text += QChar(kSeparator);
    if (ticket.protocol) text += ticket.protocol->toLower();
    text += QChar(kSeparator);
    if (ticket.sector) text += ticket.sector->name.toLower();
    return text.toUtf8();
}
