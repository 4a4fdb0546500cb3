/*
 * Turns a tab-separated list into emoji entries and answers lookups over them. The constructor
 * does all the parsing and precomputes the folded texts; after it nothing changes, so the row
 * numbers that the lookups return stay valid as indexes into entries(). A line starting with '@'
 * opens a group and the entries after it belong to that group, so line order in the input matters.
 * Searches and lookups are plain scans from the first row.
 */
#include "emoji/emoji_catalog.h"

#include "screens/chat_screen/reaction_groups.h"
#include "search_folding.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcEmoji, "kovalinth.emoji", QtWarningMsg)

namespace {

// The groups of Unicode's list by their English names, as the generated file names them.
QString groupName(const QString& english) {
    // The table keeps the untranslated source texts, which the macro only marks for extraction.
    // Translation happens on each call, under the same "EmojiCatalog" context; a different context
    // there would miss the translations.
    static const QHash<QString, const char*> names{
        {QStringLiteral("Smileys & Emotion"), QT_TRANSLATE_NOOP("EmojiCatalog", "Carinhas e emoções")},
        {QStringLiteral("People & Body"), QT_TRANSLATE_NOOP("EmojiCatalog", "Pessoas e corpo")},
        {QStringLiteral("Animals & Nature"), QT_TRANSLATE_NOOP("EmojiCatalog", "Animais e natureza")},
        {QStringLiteral("Food & Drink"), QT_TRANSLATE_NOOP("EmojiCatalog", "Comidas e bebidas")},
        {QStringLiteral("Travel & Places"), QT_TRANSLATE_NOOP("EmojiCatalog", "Viagens e lugares")},
        {QStringLiteral("Activities"), QT_TRANSLATE_NOOP("EmojiCatalog", "Atividades")},
        {QStringLiteral("Objects"), QT_TRANSLATE_NOOP("EmojiCatalog", "Objetos")},
        {QStringLiteral("Symbols"), QT_TRANSLATE_NOOP("EmojiCatalog", "Símbolos")},
        {QStringLiteral("Flags"), QT_TRANSLATE_NOOP("EmojiCatalog", "Bandeiras")},
    };
    const auto found = names.constFind(english);
    // A group missing from the table keeps the name it has in the input.
    return found == names.cend() ? english : QCoreApplication::translate("EmojiCatalog", *found);
}

// The parameter is a copy, so the caller's string keeps its selector. U+2764 U+FE0F and a bare
// U+2764 both give U+2764.
QString withoutSelector(QString emoji) { return emoji.remove(QChar(0xFE0F)); }

}  // namespace

const EmojiCatalog& EmojiCatalog::shared() {
    static const EmojiCatalog catalog = [] {
        QFile file(QStringLiteral(":/qt-project.org/imports/Kovalinth/assets/emoji/emoji-pt.tsv"));
        // Parsing goes on with no bytes when the open fails: the catalog then has no groups or
        // entries, and every lookup comes back empty or -1.
        if (!file.open(QIODevice::ReadOnly))
            qCWarning(lcEmoji) << "the emoji list is missing from the program's resources";
        return EmojiCatalog(file.readAll());
    }();
    return catalog;
}

EmojiCatalog::EmojiCatalog(const QByteArray& tsv) {
    const QString text = QString::fromUtf8(tsv);
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('@'))) {
            m_groups.append(groupName(line.mid(1).toString()));
            // The group starts at the row its first entry will take. Two '@' lines in a row record
            // the same start, which makes the first group empty.
            m_groupStarts.append(int(m_entries.size()));
            continue;
        }
        const QList<QStringView> fields = line.split(QLatin1Char('\t'));
        // An entry before the first '@' line would get group -1, so it is dropped, as are lines
        // without a name field.
        if (fields.size() < 2 || fields[0].isEmpty() || m_groups.isEmpty()) continue;
        EmojiEntry entry;
        entry.emoji = fields[0].toString();
        entry.name = fields[1].toString();
        if (fields.size() > 2)
            for (QStringView word : fields[2].split(QStringLiteral(" | "), Qt::SkipEmptyParts))
                entry.keywords.append(word.toString());
        // The conversation's own names of its reactions ("joinha") find them here too.
        if (const QString spoken = bubble::reactionName(entry.emoji); spoken != entry.emoji)
            entry.keywords.append(spoken);
        entry.group = int(m_groups.size()) - 1;
        entry.foldedName = foldedForSearch(entry.name);
        // The separator keeps a match inside one keyword: "foca" and "sapo" run together would
        // match "casa".
        entry.foldedKeywords = foldedForSearch(entry.keywords.join(QLatin1Char('|')));
        m_entries.append(std::move(entry));
    }
    // The closing bound gives the last group an end too. Groups of 3 and 2 entries give the starts
    // 0, 3, 5, so group 1 is rows 3 and 4.
    m_groupStarts.append(int(m_entries.size()));
}

QList<int> EmojiCatalog::inGroup(int group) const {
    QList<int> rows;
    // Past this check group + 1 is a valid index, since m_groupStarts has one element more than
    // m_groups.
    if (group < 0 || group >= m_groups.size()) return rows;
    for (int i = m_groupStarts[group]; i < m_groupStarts[group + 1]; ++i) rows.append(i);
    return rows;
}

QList<int> EmojiCatalog::search(const QString& query) const {
    const QString needle = foldedForSearch(query.trimmed());
    if (needle.isEmpty()) return {};
    // Each entry goes into the first list it fits, so no row appears twice, and within a list the
    // catalog's order holds.
    QList<int> starts, inName, inKeywords;
    for (int i = 0; i < m_entries.size(); ++i) {
        const EmojiEntry& entry = m_entries[i];
        if (entry.foldedName.startsWith(needle))
            starts.append(i);
        else if (entry.foldedName.contains(needle))
            inName.append(i);
        else if (entry.foldedKeywords.contains(needle))
            inKeywords.append(i);
    }
    return starts + inName + inKeywords;
}

int EmojiCatalog::indexOf(const QString& emoji) const {
    // Both sides lose the selector before comparing; the first matching row wins.
    const QString key = withoutSelector(emoji);
    for (int i = 0; i < m_entries.size(); ++i)
        if (withoutSelector(m_entries[i].emoji) == key) return i;
    return -1;
}
