/*
 * Offers the book's replies as a filtered list, opened by typing a "/" command or by openAll(),
 * and hands back the chosen text with its variables filled in. m_rows holds row numbers of the
 * book, not copies, so refilter() rebuilds it at each opening, at each change of the query and
 * whenever the book changes while the list is open. m_bySlash tells which way the list was opened,
 * and with it whether the typed text may filter or close it. A null book gives an empty list.
 */
#include "quick_replies/quick_reply_picker.h"

#include "quick_replies/quick_reply_book.h"
#include "search_folding.h"

QuickReplyPicker::QuickReplyPicker(QuickReplyBook* book, ContextSource context, QObject* parent)
    : QAbstractListModel(parent),
      m_book(book),
      m_context(std::move(context)),
      m_clock([] { return QTime::currentTime(); }) {
    if (!m_book) return;
    // The settings may change the list while it is open (the page over a conversation).
    const auto follow = [this] {
        // A closed list need not follow: setOpen(true, ...) refilters before it is shown.
        if (m_open) refilter();
    };
    connect(m_book, &QAbstractItemModel::modelReset, this, follow);
    connect(m_book, &QAbstractItemModel::rowsInserted, this, follow);
    connect(m_book, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(m_book, &QAbstractItemModel::dataChanged, this, follow);
}

int QuickReplyPicker::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant QuickReplyPicker::data(const QModelIndex& index, int role) const {
    if (!m_book ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Two steps: the picker's row gives the book's row, which gives the reply.
    const QuickReply& reply = m_book->replies().at(m_rows.at(index.row()));
    switch (role) {
        case NameRole:
            return reply.name;
        case TextRole:
            return reply.text;
        default:
            return {};
    }
}

QHash<int, QByteArray> QuickReplyPicker::roleNames() const {
    // Not "text": the rows are buttons, which have a text of their own.
    return {{NameRole, "name"}, {TextRole, "replyText"}};
}

void QuickReplyPicker::setCurrentRow(int row) {
    // Clamped, so stepping past either end stays there: with 3 rows, 5 becomes 2. An empty list
    // has -1 as its current row.
    row = m_rows.isEmpty() ? -1 : std::clamp(row, 0, int(m_rows.size()) - 1);
    if (row == m_current) return;
    m_current = row;
    Q_EMIT currentRowChanged();
}

void QuickReplyPicker::followText(const QString& text) {
    // A command: "/" first, then letters up to the first blank or line break.
    const bool command = text.startsWith(QLatin1Char('/')) &&
                         std::none_of(text.begin(), text.end(), [](QChar ch) { return ch.isSpace(); });
    if (!command) {
        // The text stopped being a command, so the next "/" may open the list again after a
        // close().
        m_dismissed = false;
        if (m_open && m_bySlash) setOpen(false, false);
        return;
    }
    if (m_open && !m_bySlash) return;  // Ctrl+Shift+R's list ignores what is typed
    const QString query = text.mid(1);
    // After close() on "/bo", typing on to "/bol" does not reopen the list.
    if (m_dismissed) return;
    const bool wasOpen = m_open;
    m_query = query;
    if (!wasOpen)
        setOpen(true, true);
    else
        refilter();
}

void QuickReplyPicker::openAll() {
    m_query.clear();
    if (m_open) {
        // Takes over a list opened by "/": it now shows every reply and no longer closes when the
        // text stops being a command. openChanged is emitted though m_open stays true, because
        // m_bySlash may have changed.
        m_bySlash = false;
        refilter();
        Q_EMIT openChanged();
        return;
    }
    setOpen(true, false);
}

void QuickReplyPicker::close() {
    if (!m_open) return;
    if (m_bySlash) m_dismissed = true;
    setOpen(false, false);
}

void QuickReplyPicker::setOpen(bool open, bool bySlash) {
    m_open = open;
    m_bySlash = open && bySlash;
    // Filtered before openChanged, so whoever reacts to it finds the rows ready.
    if (open) refilter();
    Q_EMIT openChanged();
}

void QuickReplyPicker::refilter() {
    QList<int> starts, contains, inText;
    if (m_book) {
        const QString needle = foldedForSearch(m_query);
        const QList<QuickReply>& replies = m_book->replies();
        for (int row = 0; row < replies.size(); ++row) {
            const QString name = foldedForSearch(replies[row].name);
            // Each reply lands in the first group it fits, and the groups keep the book's order.
            // For "bo", "boleto" comes before "segundo boleto", and a reply with "bo" only in its
            // text comes last. An empty needle starts every name, so a lone "/" lists them all.
            if (name.startsWith(needle))
                starts.append(row);
            else if (name.contains(needle))
                contains.append(row);
            else if (foldedForSearch(replies[row].text).contains(needle))
                inText.append(row);
        }
    }
    QList<int> rows = starts + contains + inText;
    const bool countChanges = rows.size() != m_rows.size();
    // A handful of short rows: the list is rebuilt whole on each letter.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges) Q_EMIT countChanged();
    // Forgetting the old row makes setCurrentRow(0) announce the change even when row 0 was
    // current before, since another reply may be there now.
    m_current = -1;
    setCurrentRow(0);
}

void QuickReplyPicker::move(int step) {
    if (m_open && !m_rows.isEmpty()) setCurrentRow(m_current + step);
}

// `row` counts in the filtered list, and a negative one means the current row. Returns an empty
// string when the list is closed or the row is not there.
QString QuickReplyPicker::take(int row) {
    if (row < 0) row = m_current;
    if (!m_open || !m_book || row < 0 || row >= m_rows.size()) return {};
    ReplyContext context = m_context ? m_context() : ReplyContext();
    // Set after m_context(), so the time comes from m_clock whatever the context source put there.
    context.localTime = m_clock();
    const QString filled = fillReplyVariables(m_book->replies().at(m_rows.at(row)).text, context);
    // Closed through setOpen() and not close(), which would mark a "/" list as dismissed and keep
    // it from opening while the text is still a command.
    setOpen(false, false);
    return filled;
}
