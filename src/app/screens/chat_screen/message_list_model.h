#pragma once
// MessageListModel: the messages of the conversation on screen, in the server's order (never
// sorted), for the ListView of the conversation.
//
// A refresh brings the rows to the server's list in place (see models/in_place_rows.h): rows the
// list no longer has are removed, new ones inserted where the list has them (a poll mostly
// appends at the end), moved ones moved, and a changed message emits dataChanged with only the
// roles that differ. A refresh where nothing differs emits no signal at all, so the view, its
// delegates and its scroll position stay untouched. A faulty list that repeats an id is shown as
// it came. The model is reset only when it starts over for another ticket.
//
// Each row exposes what the bubble draws, already decided (see message_presentation.h), so the
// delegate is a drawing with `required property` per role.
//
// The first message of each local day carries that day's name (`dayText`, see day_separator.h)
// for the chip above it; every other row an empty one. It is computed when the view asks, from
// the row and the one before it, so a long list costs nothing for it until drawn. A change that
// makes another row the first of its day (or no longer so) signals that row too, and the names
// follow the date at midnight.

#include "models/in_place_rows.h"
#include "screens/chat_screen/find_marks.h"
#include "screens/chat_screen/message_presentation.h"
#include "records.h"
#include "search_folding.h"

#include <QAbstractListModel>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class MessageListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The conversation screen owns its message list.")
    // Changes at local midnight: the view re-reads what it derives from dayTextAt().
    Q_PROPERTY(QDate today READ today NOTIFY todayChanged)
public:
    enum Role {
        MessageIdRole = Qt::UserRole + 1,
        FormRole,         // Form
        SentRole,         // bool: drawn on the right
        BodyRole,         // the text ("" when absent)
        ShowTextRole,     // bool: the text shows under the media (or alone)
        MediaKindRole,    // MediaKind
        MediaUrlRole,     // the absolute media address
        MediaWidthRole,   // the picture's size when the server named it, else 0
        MediaHeightRole,
        MediaLabelRole,   // document name, audio text, failed-picture text
        TimeTextRole,     // "HH:MM"
        EditedRole,       // bool
        ReadRole,         // bool
        HasQuoteRole,     // bool: answers another message
        QuoteTextRole,    // the answered message's preview
        DayTextRole,      // the day's name on the first message of a local day, else ""
        ReactionsRole,    // the reaction chips: [{emoji, count, mine}] (reaction_groups.h)
        ReactionsTextRole,  // what a screen reader says of them, "" without any
        MarkedBodyRole,   // the text with the find bar's matches marked (rich text), "" without
    };
    Q_ENUM(Role)

    enum Form { Normal = int(bubble::Form::Normal), System = int(bubble::Form::System),
                Deleted = int(bubble::Form::Deleted) };
    Q_ENUM(Form)
    enum MediaKind { NoMedia = int(bubble::MediaKind::None), Image = int(bubble::MediaKind::Image),
                     Audio = int(bubble::MediaKind::Audio),
                     Document = int(bubble::MediaKind::Document) };
    Q_ENUM(MediaKind)

    // `origin` makes media paths absolute (resolveMediaUrl).
    explicit MessageListModel(QString origin, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<Message>& messages() const { return m_rows.rows(); }
    // The row of the message with this id, or -1.
    [[nodiscard]] int rowOf(qint64 id) const { return m_rows.rowOf(id); }

    // Brings the rows to `fresh`, the server's whole list, in place. `unchanged` says how many
    // leading entries of `fresh` are the very records of the previous update() (a reader that
    // parsed only the added tail knows it); those rows are not compared again. Returns whether
    // any row changed.
    bool update(const QList<Message>& fresh, qsizetype unchanged = 0);
    // A message the server just created or changed for the attendant: replaces the row with its
    // id, or is appended at the end. Returns whether any row changed.
    bool put(const Message& message);
    // Empties the list for another ticket (a reset: the content changes meaning).
    void clear();

    // The signed-in attendant, whose own reactions are marked.
    void setMe(std::optional<qint64> me);

    // Where local days begin and what time it is: the computer's zone and clock unless a test
    // sets others. Takes effect at once (the day names follow a new today).
    void setCalendar(const QTimeZone& zone, std::function<QDateTime()> now);
    [[nodiscard]] QDate today() const { return m_today; }
    // The name of the day the message at `row` falls on, first of its day or not (the chip kept
    // at the top of the list while scrolling through that day); "" for no such row.
    Q_INVOKABLE QString dayTextAt(int row) const;

    // The text of the message at `row` as the find bar compares it (foldedWithOffsets), empty
    // for a row whose text does not show (a deleted message, a caption hidden by its media).
    // Folded once per text and kept, so each letter typed in the find bar only compares.
    [[nodiscard]] const FoldedText& foldedTextAt(int row) const;
    // The find bar's matches, by row (ranges in the original text), and the current one; the
    // rows whose marks change are signalled (MarkedBodyRole).
    void setMarks(QHash<int, QList<TextRange>> marks, int currentRow, int currentIndex);

    // The roles whose values differ between two versions of one message.
    [[nodiscard]] static QList<int> changedRoles(const Message& before, const Message& after);

Q_SIGNALS:
    void todayChanged();

private:
    // How the engine compares messages: a row is the record itself. A message whose time
    // changes may change its day, and its next row's: the model notes them first.
    struct Rows : RecordRows<MessageListModel, Message> {
        MessageListModel* model;
        static qint64 idOf(const Message& message) { return message.id; }
        static bool sameRecord(const Message& row, const Message& message);
        QList<int> refresh(Message& row, const Message& message) const;
    };
    friend class InPlaceRows<Rows>;

    [[nodiscard]] QDate dayOf(int row) const;
    [[nodiscard]] QString dayTextOf(int row) const;
    // Before rows are inserted, removed, moved or changed: the rows whose day text may change
    // with it, and the text they show now. Once the change is done, signalDayTexts() signals
    // those whose text differs.
    void noteDayText(int row);
    void noteAllDayTexts();
    void signalDayTexts();
    // Today from the clock; a new day renames every day and waits for the next midnight.
    void refreshToday();

    QString m_origin;
    InPlaceRows<Rows> m_rows{*this, RepeatedIds::KeepAll};
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTimeUtc(); };
    QDate m_today;
    QTimer m_midnight;
    std::optional<qint64> m_me;
    // Message id -> its day text before the change under way.
    QHash<qint64, QString> m_dayTextsBefore;
    // Message id -> its folded text and the text it was folded from (a changed text folds anew).
    struct Folded {
        QString source;
        FoldedText folded;
    };
    mutable QHash<qint64, Folded> m_folded;
    QHash<int, QList<TextRange>> m_marks;
    int m_markedRow = -1;
    int m_markedIndex = -1;
};
