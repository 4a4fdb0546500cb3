/*
 * A list model whose rows are plain emoji strings, copied from the catalog or the recent list. The
 * setters change the query or the category and then call refresh(), which picks the source,
 * replaces all rows and emits the one signal that query, category and count share. A query that is
 * not blank takes precedence over the category.
 */
#include "emoji/emoji_panel_state.h"

#include "emoji/emoji_catalog.h"
#include "emoji/emoji_recents.h"

EmojiPanelState::EmojiPanelState(QObject* parent)
    : EmojiPanelState(EmojiCatalog::shared(), EmojiRecents::instance(), parent) {}

EmojiPanelState::EmojiPanelState(const EmojiCatalog& catalog, EmojiRecents* recents,
                                 QObject* parent)
    : QAbstractListModel(parent), m_catalog(catalog), m_recents(recents) {
    // The starting tab is decided once, from what the recent list holds at this moment.
    m_category = m_recents && !m_recents->recent().isEmpty() ? -1 : 0;
    refresh();
}

int EmojiPanelState::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant EmojiPanelState::data(const QModelIndex& index, int role) const {
    // Rejects invalid, foreign and out-of-range indexes, so the at() below stays within m_shown.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString& emoji = m_shown.at(index.row());
    switch (role) {
        case EmojiRole:
            return emoji;
        case NameRole: {
            // A recent emoji need not be in the catalog; its name is then the emoji itself.
            const int entry = m_catalog.indexOf(emoji);
            return entry < 0 ? emoji : m_catalog.entries().at(entry).name;
        }
        default:
            return {};
    }
}

QHash<int, QByteArray> EmojiPanelState::roleNames() const {
    return {{EmojiRole, "emoji"}, {NameRole, "name"}};
}

void EmojiPanelState::setQuery(const QString& query) {
    if (query == m_query) return;
    m_query = query;
    refresh();
}

void EmojiPanelState::setCategory(int category) {
    // With 9 groups the range is -1 to 8, so 20 becomes 8. Without groups only -1 is left.
    category = std::clamp(category, -1, int(m_catalog.groups().size()) - 1);
    // Choosing the current tab again still has work to do while a query is set: it clears the
    // search.
    if (category == m_category && m_query.isEmpty()) return;
    m_category = category;
    // A tab chosen shows its emoji, whatever was searched.
    m_query.clear();
    refresh();
}

QVariantList EmojiPanelState::categories() const {
    // The recent tab comes first, so a tab's position is its category plus one: position 0 is
    // category -1.
    QVariantList tabs{QVariantMap{{QStringLiteral("name"), tr("Recentes")},
                                  {QStringLiteral("glyph"), QStringLiteral("\U0001F552")}}};
    for (int group = 0; group < m_catalog.groups().size(); ++group) {
        // A group's first emoji serves as its glyph; an empty group gets an empty one.
        const QList<int> rows = m_catalog.inGroup(group);
        tabs.append(QVariantMap{
            {QStringLiteral("name"), m_catalog.groups().at(group)},
            {QStringLiteral("glyph"),
             rows.isEmpty() ? QString() : m_catalog.entries().at(rows.first()).emoji}});
    }
    return tabs;
}

QString EmojiPanelState::emojiAt(int row) const { return m_shown.value(row); }

void EmojiPanelState::use(const QString& emoji) {
    if (m_recents) m_recents->use(emoji);
    // Using an emoji changes the visible rows only on the recent tab; elsewhere a model reset
    // would be needless.
    if (m_category == -1 && m_query.isEmpty()) refresh();
}

void EmojiPanelState::refresh() {
    QStringList shown;
    if (!m_query.trimmed().isEmpty()) {
        for (const int row : m_catalog.search(m_query)) shown.append(m_catalog.entries().at(row).emoji);
    } else if (m_category < 0) {
        if (m_recents) shown = m_recents->recent();
    } else {
        for (const int row : m_catalog.inGroup(m_category)) shown.append(m_catalog.entries().at(row).emoji);
    }
    // The new list is complete before the reset begins, so views never see a half-filled one.
    beginResetModel();
    m_shown = std::move(shown);
    endResetModel();
    Q_EMIT shownChanged();
}
