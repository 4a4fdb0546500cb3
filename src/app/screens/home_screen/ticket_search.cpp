#include "ticket_search.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define KOVALINTH_SEARCH_SSE2
#endif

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

bool SearchNeedle::occursIn(QByteArrayView text) const {
    const qsizetype length = m_utf8.size();
    const qsizetype size = text.size();
    if (length == 0) return true;
    if (length > size) return false;
    const auto* haystack = reinterpret_cast<const uchar*>(text.constData());
    const auto* needle = reinterpret_cast<const uchar*>(m_utf8.constData());
    if (length == 1) return std::memchr(haystack, needle[0], size_t(size)) != nullptr;
    const uchar last = needle[length - 1];
    qsizetype end = length - 1;
#ifdef KOVALINTH_SEARCH_SSE2
    // Sixteen windows at a time: a window can hold the needle only where its first and last
    // bytes both match, and only those few are compared in full. Short needles (a first letter
    // or two over ten thousand texts) are where skipping by the last byte moves on slowest.
    const __m128i first16 = _mm_set1_epi8(char(needle[0]));
    const __m128i last16 = _mm_set1_epi8(char(last));
    for (; end + 15 < size; end += 16) {
        const qsizetype start = end - length + 1;
        const __m128i starts =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack + start));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack + end));
        auto both = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(starts, first16), _mm_cmpeq_epi8(ends, last16))));
        for (; both != 0; both &= both - 1) {
            const qsizetype at = start + std::countr_zero(both);
            if (std::memcmp(haystack + at + 1, needle + 1, size_t(length - 2)) == 0) return true;
        }
    }
#endif
    for (; end < size; end += m_skip[haystack[end]]) {
        if (haystack[end] == last &&
            std::memcmp(haystack + end - length + 1, needle, size_t(length - 1)) == 0)
            return true;
    }
    return false;
}

bool SearchNeedle::finds(const Ticket& ticket, QByteArrayView searchText) const {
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
    // The conversion makes room for three bytes a character; a row keeps its text for as long
    // as the ticket is listed, so it keeps only what the text needs.
    QByteArray utf8 = text.toUtf8();
    utf8.squeeze();
    return utf8;
}
