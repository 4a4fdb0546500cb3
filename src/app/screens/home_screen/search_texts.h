#pragma once
// SearchTexts: the search texts of the inbox's rows (see ticket_search.h), kept once, one after
// another in one buffer. A new query tests row after row; over one stretch of memory the test
// compares rather than waits on the memory, as it would over texts scattered on the heap. A row
// holds its text's place. A changed text is written at the end and its old bytes go unused until
// the owner writes the live texts anew (see worthALook() and outweighs()).

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>

class SearchTexts {
public:
    struct Place {
        qsizetype start = 0;
        qsizetype size = 0;
    };

    SearchTexts() = default;
    // Room for `bytes` of texts before the buffer grows.
    explicit SearchTexts(qsizetype bytes) { m_bytes.reserve(bytes); }

    [[nodiscard]] Place add(QByteArrayView text) {
        const Place place{m_bytes.size(), text.size()};
        m_bytes.append(text);
        return place;
    }
    [[nodiscard]] QByteArrayView at(Place place) const {
        return {m_bytes.constData() + place.start, place.size};
    }
    // Whether so much was written since the owner last counted the live bytes (looked()) that the
    // unused ones may now outweigh them. Unused bytes only come with written ones, so most
    // updates need no count over every row.
    [[nodiscard]] bool worthALook() const { return m_bytes.size() - m_looked > slack(m_looked); }
    void looked() { m_looked = m_bytes.size(); }
    // Whether the bytes no row uses any more outweigh the `live` ones that the rows do: time to
    // write the live texts into a new store.
    [[nodiscard]] bool outweighs(qsizetype live) const {
        return m_bytes.size() - live > slack(live);
    }

private:
    static qsizetype slack(qsizetype bytes) { return std::max<qsizetype>(bytes / 4, 64 * 1024); }

    QByteArray m_bytes;
    qsizetype m_looked = 0;  // the size when the owner last counted
};
