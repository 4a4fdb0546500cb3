#pragma once
// The inbox search: which tickets a query finds. A query is trimmed at both ends and lower-cased
// into a needle; a ticket passes when the needle occurs, as typed inside, in one of five texts,
// each lower-cased: the contact's name and phone, the last message, the protocol and the
// sector's name. Only letter case is ignored: no accent folding, inner white space must match.
//
// The five texts of a ticket are lower-cased once, when its row is built, into one search text
// in UTF-8, so that a keystroke costs one byte search per row, with the needle's skip table made
// once per query (Horspool). A UTF-8 needle occurs in a UTF-8 text exactly where the same needle
// occurs in the same text as UTF-16.

#include "records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

class SearchNeedle {
public:
    SearchNeedle() = default;
    // The needle of a query; empty when the query holds only white space (everything passes).
    explicit SearchNeedle(const QString& query);

    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] bool isEmpty() const { return m_text.isEmpty(); }
    // Whether a ticket with this search text (searchTextOf) passes.
    [[nodiscard]] bool finds(const Ticket& ticket, QByteArrayView searchText) const;
    // Whether the needle occurs in `text`, byte for byte (finds() when the needle does not hold
    // the separator between a search text's parts).
    [[nodiscard]] bool occursIn(QByteArrayView text) const;

private:

    QString m_text;
    QByteArray m_utf8;
    bool m_holdsSeparator = false;
    // How far the window may move on when its last byte is this one.
    std::array<qsizetype, 256> m_skip{};
};

// The five searched texts of `ticket`, lower-cased, joined by a separator, in UTF-8.
[[nodiscard]] QByteArray searchTextOf(const Ticket& ticket);
