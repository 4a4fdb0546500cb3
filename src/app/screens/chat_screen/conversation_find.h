#pragma once
// ConversationFind: the find bar of a conversation (Ctrl+F while the conversation has the
// keyboard). Letter case and accents are ignored ("acao" finds "Ação"). Every occurrence in the
// messages' texts counts, numbered from the newest ("1 de 12" is the match nearest the end of
// the conversation, where the attendant is), and next() goes further back; previous() comes
// forward again, both wrapping around. The messages show their matches marked (MessageListModel's
// MarkedBodyRole) and the list scrolls to the current one (currentRow).
//
// Matching runs over the model's folded texts (foldedTextAt), folded once per message, so a
// letter typed costs one comparison pass over the conversation. The matches follow the list
// while it changes (a poll, an edit): they are found again, the current one kept when it is
// still there.

#include "screens/chat_screen/find_marks.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class MessageListModel;

class ConversationFind : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by ChatScreenState.find")
    // The bar shows (open() and close() change it).
    Q_PROPERTY(bool shown READ isOpen NOTIFY openChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY resultChanged)
    Q_PROPERTY(int count READ count NOTIFY resultChanged)
    // 1 for the newest match, count for the oldest; 0 without matches.
    Q_PROPERTY(int position READ position NOTIFY resultChanged)
    // "3 de 12", "Nenhum resultado", or "" before anything is typed.
    Q_PROPERTY(QString statusText READ statusText NOTIFY resultChanged)
    // The row of the current match, -1 without one: the list scrolls there.
    Q_PROPERTY(int currentRow READ currentRow NOTIFY resultChanged)
public:
    explicit ConversationFind(MessageListModel& messages, QObject* parent = nullptr);

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    [[nodiscard]] int count() const { return int(m_matches.size()); }
    [[nodiscard]] int position() const { return m_current < 0 ? 0 : count() - m_current; }
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] int currentRow() const { return m_current < 0 ? -1 : m_matches[m_current].row; }

    Q_INVOKABLE void open();
    // Closes the bar and takes every mark away; the query is kept for the next opening.
    Q_INVOKABLE void close();
    // Further back (older), wrapping to the newest after the oldest.
    Q_INVOKABLE void next();
    // Forward (newer), wrapping to the oldest after the newest.
    Q_INVOKABLE void previous();

Q_SIGNALS:
    void openChanged();
    void resultChanged();
    // The current match moved (a key, a new query): the view scrolls to currentRow.
    void currentMoved();

private:
    struct Match {
        int row;
        TextRange range;
    };
    // Finds every match again; `keep` keeps the current one when it is still found.
    void search(bool keep);
    void moveTo(int index);
    void applyMarks();

    MessageListModel& m_messages;
    bool m_open = false;
    QString m_query;
    QList<Match> m_matches;  // in the list's order, oldest first
    int m_current = -1;      // index in m_matches
};
