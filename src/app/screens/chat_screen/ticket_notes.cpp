/*
 * Moves a ticket's observations between the ticket record, the editor and the session's
 * NotesStore, and saves them to the server. open() loads the editor and putAway() stores what
 * differs from the last known server text, so putAway() has to run while the chat still names the
 * ticket being left. save() can outlive that visit: it works on copies taken at its start and asks
 * its TicketScope before touching this object again.
 */
#include "screens/chat_screen/ticket_notes.h"

#include "auth_state.h"
#include "detached_task.h"
#include "dialogs.h"
#include "failure_text.h"
#include "screens/chat_screen/chat_screen_state.h"
#include "screens/chat_screen/draft_store.h"
#include "text_helpers.h"

namespace {

QVariantMap detailRow(const QString& icon, const QString& label, const QString& value) {
    return {{QStringLiteral("icon"), icon},
            {QStringLiteral("label"), label},
            {QStringLiteral("value"), value}};
}

}  // namespace

TicketNotes::TicketNotes(ChatScreenState& chat, AuthState& auth, Dialogs& dialogs,
                         QPointer<DraftStore> drafts)
    : m_chat(chat), m_auth(auth), m_dialogs(dialogs), m_drafts(std::move(drafts)) {}

void TicketNotes::open() {
    const Ticket& ticket = m_chat.ticket();
    const QString record = ticket.observations.value_or(QString());
    // The record may date from before the last save, so the store is asked what the server holds;
    // without drafts the record is all there is.
    m_savedObservations = m_drafts ? m_drafts->notes().onServer(ticket.id, record) : record;
    const std::optional<QString> kept = m_drafts ? m_drafts->notes().kept(ticket.id) : std::nullopt;
    // Unsaved text wins over the server's, and m_savedObservations still holds the latter, so
    // putAway() can tell that the text remains unsaved.
    setObservations(kept.value_or(m_savedObservations));
    // A save started for the previous ticket may still be running; its scope is false by then, so
    // it will not reset this flag itself.
    setSaving(false);
}

void TicketNotes::putAway() {
    if (!m_drafts) return;
    const qint64 ticketId = m_chat.ticketId();
    // During a running save the text still differs and is kept; save() forgets it on success, and
    // a failure leaves it there.
    if (m_observations != m_savedObservations)
        m_drafts->notes().keep(ticketId, m_observations);
    else
        m_drafts->notes().forget(ticketId);
}

QVariantList TicketNotes::detailRows() const {
    const Ticket& ticket = m_chat.ticket();
    const std::optional<Contact>& contact = ticket.contact;
    QString contactName = tr("Não informado");
    // A contact without a name is shown by phone; no contact at all gives "Não informado" with an
    // empty phone.
    if (contact) contactName = contact->name.isEmpty() ? contact->phone : contact->name;
    const QString phone = contact ? contact->phone : QString();
    // Ticket 42 without a protocol is shown as "#42".
    const QString protocol = ticket.protocol.value_or(QStringLiteral("#%1").arg(ticket.id));

    QVariantList rows{
        detailRow(QStringLiteral("person"), tr("Contato"),
                  tr("%1 · %2").arg(contactName, phone)),
        detailRow(QStringLiteral("tag"), tr("Protocolo"), protocol),
        detailRow(QStringLiteral("schedule"), tr("Aberto há"), timeAgo(ticket.created_at)),
    };
    if (ticket.sector)
        rows.append(detailRow(QStringLiteral("account_tree"), tr("Setor"), ticket.sector->name));
    if (ticket.connection)
        rows.append(detailRow(QStringLiteral("wifi"), tr("Conexão WhatsApp"),
                              ticket.connection->name));
    return rows;
}

void TicketNotes::setObservations(const QString& text) {
    // Writing the same text emits nothing, so a view that writes back what it has just read causes
    // no loop.
    if (text == m_observations) return;
    m_observations = text;
    Q_EMIT observationsChanged();
}

void TicketNotes::setSaving(bool saving) {
    if (saving == m_saving) return;
    m_saving = saving;
    Q_EMIT savingChanged();
}

void TicketNotes::setShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    Q_EMIT shownChanged();
}

void TicketNotes::show() {
    if (m_chat.hasTicket()) Q_EMIT showRequested();
}

QCoro::Task<> TicketNotes::save() {
    if (!m_chat.hasTicket() || m_saving) co_return;
    const TicketScope scope = m_chat.scope();
    const qint64 ticketId = m_chat.ticketId();
    const QString contactName = m_chat.shownName();
    const QString text = m_observations;
    const QString recordBefore = m_chat.ticket().observations.value_or(QString());
    // This object may be gone after the co_await, so what the outcome needs is held in locals; the
    // QPointer also tells whether the drafts still exist.
    QPointer<DraftStore> drafts = m_drafts;
    Dialogs& dialogs = m_dialogs;
    setSaving(true);

    // The request consumes its argument, and `text` is needed again once the answer arrives.
    QString sent = text;
    auto saving = m_auth.api().updateObservations(ticketId, std::move(sent));
    std::optional<QString> failure = co_await failureOf(std::move(saving));
    const bool failed = failure.has_value();

    // Noted before the scope is asked, because a save counts for its ticket even when the
    // conversation has been left.
    if (!failed && drafts) drafts->notes().noteSaved(ticketId, recordBefore, text);
    if (scope) {
        setSaving(false);
        // The text sent, not the editor's current one: anything typed during the save still
        // differs and counts as unsaved.
        if (!failed) m_savedObservations = text;
    } else if (!failed && drafts && drafts->notes().kept(ticketId) == text) {
        // The text left with its conversation is what the server holds now.
        drafts->notes().forget(ticketId);
    }

    if (failed) {
        // m_shown is read only when the scope holds, which also guarantees that the state exists.
        if (scope && m_shown) {
            co_await dialogs.showAppErrorDialog(std::move(*failure));
        } else {
            // Nothing on screen tells which ticket this was about any more.
            QString message =
                tr("As observações do atendimento de %1 não foram salvas; o texto digitado foi "
                   "mantido.\n\n%2")
                    .arg(contactName, *failure);
            co_await dialogs.showAppErrorDialog(std::move(message));
        }
        co_return;
    }
    // The success notice appears even if another ticket is on screen, but saved() is emitted only
    // for the ticket it concerns.
    if (!scope.stateExists()) co_return;
    if (scope) Q_EMIT saved();
    QString notice = tr("Observações salvas com sucesso!");
    co_await dialogs.showSnackBar(std::move(notice));
}

void TicketNotes::startSave() { startDetached(save(), lcChat(), "saving the observations"); }
