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

#include "models/in_place_rows.h"
#include "screens/chat_screen/message_presentation.h"
#include "records.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class MessageListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The conversation screen owns its message list.")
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

    // The roles whose values differ between two versions of one message.
    [[nodiscard]] static QList<int> changedRoles(const Message& before, const Message& after);

private:
    // How the engine compares messages: a row is the record itself.
    struct Rows : RecordRows<MessageListModel, Message> {
        static qint64 idOf(const Message& message) { return message.id; }
        static bool sameRecord(const Message& row, const Message& message);
        static QList<int> refresh(Message& row, const Message& message);
    };
    friend class InPlaceRows<Rows>;

    QString m_origin;
    InPlaceRows<Rows> m_rows{*this, RepeatedIds::KeepAll};
};
