#include "screens/chat_screen/draft_store.h"

#include "auth_state.h"
#include "screens/chat_screen/composer_state.h"

DraftStore::DraftStore(QObject* parent) : QObject(parent) {}

DraftStore::~DraftStore() = default;

void DraftStore::follow(AuthState& auth) {
    m_signedOut = !auth.isLoggedIn();
    m_notes.setKeeping(!m_signedOut);
    connect(&auth, &AuthState::changed, this, [this, &auth] {
        const bool signedOut = !auth.isLoggedIn();
        if (signedOut && !m_signedOut) clear();
        m_signedOut = signedOut;
        m_notes.setKeeping(!signedOut);
    });
}

QList<QPointer<ComposerState>>& DraftStore::holdersOf(qint64 ticketId) {
    QList<QPointer<ComposerState>>& holders = m_holders[ticketId];
    holders.removeIf([](const QPointer<ComposerState>& holder) { return holder.isNull(); });
    return holders;
}

ComposerDraft DraftStore::open(qint64 ticketId, ComposerState* holder) {
    QList<QPointer<ComposerState>>& holders = holdersOf(ticketId);
    ComposerDraft draft;
    if (!holders.isEmpty())
        draft = holders.first()->draft();
    else
        draft = m_drafts.take(ticketId);
    if (!holders.contains(holder)) holders.append(holder);
    QObject::disconnect(m_followed.take(holder));
    m_followed.insert(holder, connect(holder, &ComposerState::edited, this,
                                      [this, ticketId, holder] { copyToOthers(ticketId, holder); }));
    return draft;
}

void DraftStore::close(qint64 ticketId, const ComposerState* holder, ComposerDraft draft) {
    QObject::disconnect(m_followed.take(holder));
    QList<QPointer<ComposerState>>& holders = holdersOf(ticketId);
    holders.removeIf([holder](const QPointer<ComposerState>& h) { return h.data() == holder; });
    if (!holders.isEmpty()) return;
    m_holders.remove(ticketId);
    store(ticketId, std::move(draft));
}

void DraftStore::copyToOthers(qint64 ticketId, const ComposerState* source) {
    if (m_copying) return;
    m_copying = true;
    for (const QPointer<ComposerState>& holder : holdersOf(ticketId))
        if (holder != source) holder->setDraft(source->draft());
    m_copying = false;
}

void DraftStore::update(qint64 ticketId, const std::function<void(ComposerDraft&)>& change) {
    const QList<QPointer<ComposerState>>& holders = holdersOf(ticketId);
    if (!holders.isEmpty()) {
        // The others follow through copyToOthers().
        holders.first()->modify(change);
        return;
    }
    m_holders.remove(ticketId);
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

void DraftStore::clear() {
    m_drafts.clear();
    m_notes.clear();
}
