#pragma once
// TicketNotes: the details sheet of the conversation's ticket and its observations, the internal
// notes that the attendants keep on a ticket: the rows the sheet shows, the text being edited,
// what the server holds as far as this screen knows, and the save. Typed notes are never dropped
// silently: a save that fails is reported even when its sheet or its conversation is gone, and
// the text stays for the next opening (here, or through DraftStore).

#include "records.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AuthState;
class ChatScreenState;
class Dialogs;
class DraftStore;

class TicketNotes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The conversation screen owns its ticket's notes.")
    // The sheet's rows ({"icon", "label", "value"}).
    Q_PROPERTY(QVariantList detailRows READ detailRows NOTIFY ticketChanged)
    Q_PROPERTY(QString observations READ observations WRITE setObservations NOTIFY
                   observationsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    // Whether the view shows the sheet now.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
public:
    TicketNotes(ChatScreenState& chat, AuthState& auth, Dialogs& dialogs,
                QPointer<DraftStore> drafts);

    // The ticket on screen opened: its kept or saved observations come in.
    void open();
    // It leaves the screen: observations typed and not saved go to the drafts.
    void putAway();
    // A fresh copy of the same ticket: the rows follow it.
    void ticketUpdated() { Q_EMIT ticketChanged(); }

    [[nodiscard]] QVariantList detailRows() const;
    [[nodiscard]] QString observations() const { return m_observations; }
    void setObservations(const QString& text);
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);

    // Saves the observations as typed (an empty text too); refused while a save runs.
    QCoro::Task<> save();

    Q_INVOKABLE void startSave();
    // Asks the view to open the sheet (showRequested()).
    Q_INVOKABLE void show();

Q_SIGNALS:
    void ticketChanged();
    void observationsChanged();
    void savingChanged();
    void shownChanged();
    void showRequested();
    // A save succeeded: the sheet closes.
    void saved();

private:
    void setSaving(bool saving);

    ChatScreenState& m_chat;
    AuthState& m_auth;
    Dialogs& m_dialogs;
    QPointer<DraftStore> m_drafts;

    QString m_observations;
    // What the server holds as far as this screen knows: the ticket's text, or the last save.
    QString m_savedObservations;
    bool m_saving = false;
    bool m_shown = false;
};
