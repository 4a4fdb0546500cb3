#pragma once
// EmojiCatalog: the emoji the panel offers, in Unicode's order and groups, with their Brazilian
// Portuguese names and keywords. Read from the generated assets/emoji/emoji-pt.tsv (see
// tools/make_emoji_data.py) the first time the panel opens, never at start-up.
//
// search() ignores case and accents ("coracao" finds "coração"); names that start with the
// query come first, then names that contain it, then keywords that do. The names the
// conversation gives its reactions ("joinha") count as keywords too.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct EmojiEntry {
    QString emoji;
    QString name;
    QStringList keywords;
    int group = 0;
    QString foldedName;      // foldedForSearch(name)
    QString foldedKeywords;  // every keyword folded, separated by '|'
};

class EmojiCatalog {
public:
    // The program's catalog, read from the resource at first use.
    [[nodiscard]] static const EmojiCatalog& shared();
    // A catalog from the generated file's bytes (tests give their own).
    explicit EmojiCatalog(const QByteArray& tsv);

    [[nodiscard]] const QList<EmojiEntry>& entries() const { return m_entries; }
    // The groups' Portuguese names, in order; an entry's `group` indexes this list.
    [[nodiscard]] const QStringList& groups() const { return m_groups; }
    // The entries of `group`, in order.
    [[nodiscard]] QList<int> inGroup(int group) const;
    // The entries that match `query`, best first; none for a blank query.
    [[nodiscard]] QList<int> search(const QString& query) const;
    // The entry of `emoji` (the presentation selector U+FE0F does not matter), or -1.
    [[nodiscard]] int indexOf(const QString& emoji) const;

private:
    QList<EmojiEntry> m_entries;
    QStringList m_groups;
    QList<int> m_groupStarts;  // first entry of each group, and the end
};
