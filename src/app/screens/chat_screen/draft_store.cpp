#include "screens/chat_screen/draft_store.h"

#include "auth_state.h"
#include "screens/chat_screen/composer_state.h"

DraftStore::DraftStore(QObject* parent) : QObject(parent) {}

DraftStore::~DraftStore() = default;

void DraftStore::follow(AuthState& auth) {
    m_signedOut = !auth.isLoggedIn();
    connect(&auth, &AuthState::changed, this, [this, &auth] {
        const bool signedOut = !auth.isLoggedIn();
        if (signedOut && !m_signedOut) clear();
        m_signedOut = signedOut;
    });
}

ComposerDraft DraftStore::open(qint64 ticketId, ComposerState* holder) {
    ComposerDraft draft;
    const QPointer<ComposerState> previous = m_holders.value(ticketId);
    if (previous && previous != holder)
        draft = previous->draft();
    else
        draft = m_drafts.take(ticketId);
    m_holders.insert(ticketId, holder);
    return draft;
}

void DraftStore::close(qint64 ticketId, const ComposerState* holder, ComposerDraft draft) {
    const QPointer<ComposerState> current = m_holders.value(ticketId);
    if (current && current != holder) return;
    m_holders.remove(ticketId);
    store(ticketId, std::move(draft));
}

void DraftStore::update(qint64 ticketId, const std::function<void(ComposerDraft&)>& change) {
    if (const QPointer<ComposerState> holder = m_holders.value(ticketId)) {
        holder->modify(change);
        return;
    }
    ComposerDraft draft = m_drafts.take(ticketId);
    change(draft);
    store(ticketId, std::move(draft));
}

void DraftStore::store(qint64 ticketId, ComposerDraft draft) {
    if (m_signedOut || draft.isEmpty()) {
        m_drafts.remove(ticketId);
        return;
    }
    m_drafts.insert(ticketId, std::move(draft));
}

void DraftStore::keepObservations(qint64 ticketId, const QString& text) {
    if (m_signedOut) return;
    m_observations.insert(ticketId, text);
}

void DraftStore::forgetObservations(qint64 ticketId) { m_observations.remove(ticketId); }

std::optional<QString> DraftStore::observations(qint64 ticketId) const {
    const auto found = m_observations.constFind(ticketId);
    if (found == m_observations.constEnd()) return std::nullopt;
    return *found;
}

void DraftStore::noteObservationsSaved(qint64 ticketId, const QString& recordBefore,
                                       const QString& saved) {
    if (m_signedOut) return;
    m_savedObservations.insert(ticketId, {recordBefore, saved});
}

QString DraftStore::observationsOnServer(qint64 ticketId, const QString& record) {
    const auto found = m_savedObservations.constFind(ticketId);
    if (found == m_savedObservations.constEnd()) return record;
    if (found->recordBefore == record) return found->saved;
    // The record has moved on since (the save itself, or a later change): it is the truth now.
    m_savedObservations.erase(found);
    return record;
}

void DraftStore::clear() {
    m_drafts.clear();
    m_observations.clear();
    m_savedObservations.clear();
}
