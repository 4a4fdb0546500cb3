/*
 * Searches the folded text of each message and keeps the matches in list order, with m_current
 * pointing at one of them. Opening the bar, a new query or a change in the model runs search(),
 * which rebuilds the matches; next() and previous() only move m_current. Both ways hand the marks
 * to the model through applyMarks() before resultChanged() tells the bar to read its values again.
 */
#include "screens/chat_screen/conversation_find.h"

#include "screens/chat_screen/message_list_model.h"
#include "search_folding.h"

ConversationFind::ConversationFind(MessageListModel& messages, QObject* parent)
    : QObject(parent), m_messages(messages) {
    const auto follow = [this] {
        if (m_open && !m_query.isEmpty()) search(true);
    };
    // Matches hold row numbers, so a change that shifts or replaces rows calls for a new search.
    connect(&m_messages, &QAbstractItemModel::modelReset, this, follow);
    connect(&m_messages, &QAbstractItemModel::rowsInserted, this, follow);
    connect(&m_messages, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(&m_messages, &QAbstractItemModel::rowsMoved, this, follow);
    connect(&m_messages, &QAbstractItemModel::layoutChanged, this, follow);
    connect(&m_messages, &QAbstractItemModel::dataChanged, this,
            [follow](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // Its own marks are signalled as data changes too.
                if (roles.contains(MessageListModel::BodyRole) ||
                    roles.contains(MessageListModel::ShowTextRole) ||
                    roles.contains(MessageListModel::FormRole))
                    follow();
            });
}

QString ConversationFind::statusText() const {
    // search() trims too, so blanks alone count as nothing typed, not as a query without results.
    if (m_query.trimmed().isEmpty()) return {};
    if (m_matches.isEmpty()) return tr("Nenhum resultado");
    return tr("%1 de %2").arg(position()).arg(count());
}

void ConversationFind::open() {
    if (m_open) return;
    m_open = true;
    Q_EMIT openChanged();
    search(false);
}

void ConversationFind::close() {
    if (!m_open) return;
    m_open = false;
    m_matches.clear();
    // Reset together with the matches: currentRow() indexes m_matches whenever this is not -1.
    m_current = -1;
    m_messages.setMarks({}, -1, -1);
    Q_EMIT openChanged();
    Q_EMIT resultChanged();
}

void ConversationFind::setQuery(const QString& query) {
    if (query == m_query) return;
    m_query = query;
    if (m_open)
        search(false);
    else
        Q_EMIT resultChanged();
}

void ConversationFind::search(bool keep) {
    const Match kept = m_current >= 0 ? m_matches[m_current] : Match{-1, {}};
    const qint64 keptId = kept.row >= 0 && kept.row < m_messages.rowCount()
                              ? m_messages.messages().at(kept.row).id
                              : 0;
    m_matches.clear();
    m_current = -1;
    const QString needle = foldedForSearch(m_query.trimmed());
    // An empty needle would be found everywhere and never move the loop below forward.
    if (!needle.isEmpty()) {
        const int rows = m_messages.rowCount();
        for (int row = 0; row < rows; ++row) {
            const FoldedText& text = m_messages.foldedTextAt(row);
            qsizetype at = text.text.indexOf(needle);
            // When a match ends the message, at + needle.size() equals the folded text's length,
            // so origins must hold one entry beyond the last letter.
            while (at >= 0) {
                // The end takes in the marks the folding dropped after the last letter.
                m_matches.append(Match{row, TextRange{text.origins[at], text.origins[at + needle.size()]}});
                // Matches do not overlap: "aa" in "aaaa" is found twice, at 0 and 2.
                at = text.text.indexOf(needle, at + needle.size());
            }
        }
    }
    int current = m_matches.isEmpty() ? -1 : int(m_matches.size()) - 1;
    if (keep && keptId) {
        for (int i = 0; i < m_matches.size(); ++i) {
            const Match& match = m_matches[i];
            if (match.range == kept.range && m_messages.messages().at(match.row).id == keptId) {
                current = i;
                break;
            }
        }
    }
    m_current = current;
    applyMarks();
    Q_EMIT resultChanged();
    // A search caused by the list itself does not ask the view to scroll.
    if (!keep) Q_EMIT currentMoved();
}

void ConversationFind::moveTo(int index) {
    if (m_matches.isEmpty()) return;
    const int size = int(m_matches.size());
    // Wraps both ways: with three matches, -1 becomes 2 and 3 becomes 0. The added size is needed
    // because % keeps a negative sign in C++.
    m_current = ((index % size) + size) % size;
    applyMarks();
    Q_EMIT resultChanged();
    Q_EMIT currentMoved();
}

// The matches are oldest first, so going further back lowers the index.
void ConversationFind::next() { moveTo(m_current - 1); }

void ConversationFind::previous() { moveTo(m_current + 1); }

void ConversationFind::applyMarks() {
    QHash<int, QList<TextRange>> marks;
    int currentIndex = -1;
    for (int i = 0; i < m_matches.size(); ++i) {
        QList<TextRange>& ranges = marks[m_matches[i].row];
        // Read before the append, this is the current match's place within its own row: for
        // matches in rows 2, 2 and 5 with m_current 1, it is 1.
        if (i == m_current) currentIndex = int(ranges.size());
        ranges.append(m_matches[i].range);
    }
    m_messages.setMarks(std::move(marks), currentRow(), currentIndex);
}
