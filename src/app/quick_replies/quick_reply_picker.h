#pragma once
// QuickReplyPicker: the list of quick replies over the composer. Typing "/" at the start of the
// message opens it, the letters after the "/" filter it ("/bol" finds "boleto"), and it closes
// when the text stops being a "/" command (a space before any letter, a new line, the "/" gone).
// Ctrl+Shift+R opens it over any text, unfiltered. Up and Down move the current row, Enter takes
// it and Escape closes. The reply taken comes back with its variables filled for the
// conversation (fillReplyVariables), from the context the screen gives, at the clock's time.
//
// Filtering ignores case and accents: names that start with the query first, then names that
// contain it, then replies whose text contains it, each group in the book's order.

#include "reply_variables.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QTime>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QuickReplyBook;

class QuickReplyPicker : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by ChatScreenState.quickReplies")
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    // Opened by "/": what was taken replaces the whole text. Else it goes in at the cursor.
    Q_PROPERTY(bool replacesText READ replacesText NOTIFY openChanged)
    Q_PROPERTY(int currentRow READ currentRow WRITE setCurrentRow NOTIFY currentRowChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { NameRole = Qt::UserRole + 1, TextRole };

    using ContextSource = std::function<ReplyContext()>;
    using Clock = std::function<QTime()>;

    // `book` may be null (nothing to offer). The clock defaults to this computer's local time.
    QuickReplyPicker(QuickReplyBook* book, ContextSource context, QObject* parent = nullptr);

    void setClock(Clock clock) { m_clock = std::move(clock); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] bool replacesText() const { return m_bySlash; }
    [[nodiscard]] int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] const QString& query() const { return m_query; }

    // The composer's text changed: opens, filters or closes the "/" list.
    Q_INVOKABLE void followText(const QString& text);
    // Ctrl+Shift+R: the whole list, whatever the text.
    Q_INVOKABLE void openAll();
    Q_INVOKABLE void close();
    // Up (-1) and Down (+1), stopping at the ends.
    Q_INVOKABLE void move(int step);
    // The reply at `row` (the current one when -1) filled for the conversation, and the list
    // closes; empty when the list is closed or has no such row.
    Q_INVOKABLE QString take(int row = -1);

Q_SIGNALS:
    void openChanged();
    void currentRowChanged();
    void countChanged();

private:
    void setOpen(bool open, bool bySlash);
    void refilter();

    QPointer<QuickReplyBook> m_book;
    ContextSource m_context;
    Clock m_clock;
    bool m_open = false;
    bool m_bySlash = false;
    // Escape closed the "/" list: it stays closed until the text stops being a command.
    bool m_dismissed = false;
    QString m_query;
    QList<int> m_rows;  // rows of the book that pass, in the order shown
    int m_current = -1;
};
