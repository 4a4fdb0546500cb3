// ChatScreenState: the ticket's details sheet and its observations, the internal notes that the
// attendants keep on a ticket. Typed notes are never dropped silently: a save that fails is
// reported even when its sheet or its conversation is gone, and the text stays for the next
// opening (here, or through DraftStore).
#include "screens/chat_screen/chat_screen_state.h"

#include "auth_state.h"
#include "dialogs.h"
#include "failure_text.h"
#include "screens/chat_screen/draft_store.h"
#include "text_helpers.h"

namespace {

QVariantMap detailRow(const QString& icon, const QString& label, const QString& value) {
    return {{QStringLiteral("icon"), icon},
            {QStringLiteral("label"), label},
            {QStringLiteral("value"), value}};
}

}  // namespace

// The contact's name falls back to the phone, then to "Não informado". A contact without a name
// therefore shows its number on both sides of the dot. Sector and connection get a row only when
// the ticket has them.
QVariantList ChatScreenState::detailRows() const {
    const std::optional<Contact>& contact = m_ticket.contact;
    QString contactName = tr("Não informado");
    if (contact) contactName = contact->name.isEmpty() ? contact->phone : contact->name;
    const QString phone = contact ? contact->phone : QString();
    // A ticket with id 42 and no protocol shows "#42".
    const QString protocol =
        m_ticket.protocol.value_or(QStringLiteral("#%1").arg(m_ticket.id));

    QVariantList rows{
        detailRow(QStringLiteral("person"), tr("Contato"),
                  tr("%1 · %2").arg(contactName, phone)),
        detailRow(QStringLiteral("tag"), tr("Protocolo"), protocol),
        detailRow(QStringLiteral("schedule"), tr("Aberto há"), timeAgo(m_ticket.created_at)),
    };
    if (m_ticket.sector)
        rows.append(detailRow(QStringLiteral("account_tree"), tr("Setor"), m_ticket.sector->name));
    if (m_ticket.connection)
        rows.append(detailRow(QStringLiteral("wifi"), tr("Conexão WhatsApp"),
                              m_ticket.connection->name));
    return rows;
}

void ChatScreenState::setObservations(const QString& text) {
    if (text == m_observations) return;
    m_observations = text;
    Q_EMIT observationsChanged();
}

void ChatScreenState::setSavingObservations(bool saving) {
    if (saving == m_savingObservations) return;
    m_savingObservations = saving;
    Q_EMIT savingObservationsChanged();
}

// saveObservations() reads this flag after its wait to choose how a failure is told.
void ChatScreenState::setTicketInfoShown(bool shown) {
    if (shown == m_ticketInfoShown) return;
    m_ticketInfoShown = shown;
    Q_EMIT ticketInfoShownChanged();
}

void ChatScreenState::showTicketInfo() {
    if (m_hasTicket) Q_EMIT ticketInfoRequested();
}

// What is needed after the wait is taken into locals first, since by then the screen may be
// destroyed or hold another ticket's values. A call made while a save is running returns at once
// and is not queued.
QCoro::Task<> ChatScreenState::saveObservations() {
    if (!m_hasTicket || m_savingObservations) co_return;
    QPointer self(this);
    const quint64 session = m_session;
    const qint64 ticketId = m_ticket.id;
    const QString contactName = shownName();
    const QString text = m_observations;
    const QString recordBefore = m_ticket.observations.value_or(QString());
    QPointer<DraftStore> drafts = m_drafts;
    Dialogs& dialogs = m_dialogs;
    setSavingObservations(true);

    // This copy is moved into the request; text itself is still compared and recorded afterwards.
    QString sent = text;
    auto saving = m_auth.api().updateObservations(ticketId, std::move(sent));
    std::optional<QString> failure = co_await failureOf(std::move(saving));
    const bool failed = failure.has_value();

    // While this holds, the members still belong to the ticket that was saved; otherwise only the
    // locals describe it.
    const bool here = self && session == m_session;
    if (!failed && drafts) drafts->noteObservationsSaved(ticketId, recordBefore, text);
    if (here) {
        setSavingObservations(false);
        // Records what was sent, not what the field holds now: if "A" was sent and the user typed
        // "AB" meanwhile, m_savedObservations becomes "A" and still differs from m_observations.
        if (!failed) m_savedObservations = text;
    } else if (!failed && drafts && drafts->observations(ticketId) == text) {
        // The text left with its conversation is what the server holds now.
        drafts->forgetObservations(ticketId);
    }

    if (failed) {
        // The short notice needs the sheet still open on this ticket. In the other cases a dialog
        // names the contact, through the local reference because the screen may no longer exist.
        if (here && m_ticketInfoShown) {
            co_await snack(std::move(*failure));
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
    // If the screen lives but shows another ticket, the success notice still appears, while
    // observationsSaved() is withheld because it would concern the wrong conversation.
    if (!self) co_return;
    if (here) Q_EMIT observationsSaved();
    QString notice = tr("Observações salvas com sucesso!");
    co_await dialogs.showSnackBar(std::move(notice));
}

// The QPointer is a parameter, so it stays in the coroutine's frame after this function returns.
// Exceptions end here and do not reach the caller.
void ChatScreenState::startSaveObservations() {
    [](QPointer<ChatScreenState> self) -> QCoro::Task<> {
        try {
            co_await self->saveObservations();
        } catch (...) {
        }
    }(this);
}
