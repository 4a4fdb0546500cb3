/*
 * Keeps a ticket's draft in one of two places: in the composers that show the ticket, listed in
 * m_holders, or in m_drafts when none does. open() hands the draft over to a composer, edited()
 * carries its changes to other composers of the same ticket, and the last close() puts it back.
 * Changes start one delayed save, which gathers both places and the notes into the signed-in
 * attendant's store. follow() ties that store to the session; without a store root everything
 * stays in memory.
 */
#include "screens/chat_screen/draft_store.h"

#include "api_service.h"
#include "attendant_store.h"
#include "auth_state.h"
#include "screens/chat_screen/composer_state.h"
#include "screens/chat_screen/draft_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDrafts, "kovalinth.drafts", QtWarningMsg)

namespace {

// Also the stem of the file removed on sign-out, so the store and that removal must go by the same
// name.
const QString kPurpose = QStringLiteral("drafts");

}  // namespace

DraftStore::DraftStore(QObject* parent) : DraftStore(QString(), parent) {}

DraftStore::DraftStore(const QString& storeRoot, QObject* parent)
    : QObject(parent), m_storeRoot(storeRoot) {
    m_saveTimer.setSingleShot(true);
    connect(&m_saveTimer, &QTimer::timeout, this, &DraftStore::save);
    m_notes.onChange([this] { scheduleSave(); });
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DraftStore::flush);
}

DraftStore::~DraftStore() { flush(); }

void DraftStore::follow(AuthState& auth) {
    m_signedOut = !auth.isLoggedIn();
    m_notes.setKeeping(!m_signedOut);
    followUser(auth);
    connect(&auth, &AuthState::changed, this, [this, &auth] {
        const bool signedOut = !auth.isLoggedIn();
        if (signedOut && !m_signedOut) {
            clear();
            // Comes after clear(), so that neither a pending save nor one started by the notes'
            // change callback can write the file again.
            m_saveTimer.stop();
            // Signing out takes the kept drafts with it.
            if (m_store)
                QFile::remove(QDir(m_store->folder()).filePath(kPurpose + QStringLiteral(".json")));
        }
        m_signedOut = signedOut;
        m_notes.setKeeping(!signedOut);
        followUser(auth);
    });
}

void DraftStore::followUser(AuthState& auth) {
    if (m_storeRoot.isEmpty()) return;
    const std::optional<qint64> user =
        auth.isLoggedIn() && auth.user() ? std::optional(auth.user()->id) : std::nullopt;
    if (user == m_storeUser) return;
    if (m_store) {
        // Must run before the drafts and m_store go: a pending save belongs in the file of the
        // attendant who typed it.
        flush();
        // Another attendant signed in without a sign-out between: nothing of the previous
        // one's stays in memory.
        if (user) clear();
    }
    m_store.reset();
    m_storeUser = user;
    if (!user) return;
    m_store = std::make_unique<AttendantStore>(m_storeRoot, auth.api().origin().text(), *user);
    KeptDrafts kept = draftsFromJson(m_store->read(kPurpose));
    if (const QString aside = m_store->setAsidePath(kPurpose); !aside.isEmpty())
        qCWarning(lcDrafts).noquote() << "the kept drafts could not be read; the file is now"
                                      << QDir::toNativeSeparators(aside);
    // What is already in memory or on screen wins over the file.
    for (auto it = kept.drafts.begin(); it != kept.drafts.end(); ++it)
        if (!m_drafts.contains(it.key()) && !m_holders.contains(it.key()))
            m_drafts.insert(it.key(), std::move(*it));
    // What was just read needs no write.
    m_reading = true;
    for (auto it = kept.notes.cbegin(); it != kept.notes.cend(); ++it)
        if (!m_notes.kept(it.key())) m_notes.keep(it.key(), *it);
    m_reading = false;
}

void DraftStore::scheduleSave() {
    // A running timer is not restarted, so steady typing is still saved kSaveDelayMs after its
    // first change.
    if (!m_store || m_signedOut || m_reading || m_saveTimer.isActive()) return;
    m_saveTimer.start(kSaveDelayMs);
}

void DraftStore::flush() {
    if (!m_saveTimer.isActive()) return;
    m_saveTimer.stop();
    save();
}

void DraftStore::save() {
    if (!m_store || m_signedOut) return;
    KeptDrafts kept;
    // open() takes a shown draft out of this map, so the loop below has to add those.
    kept.drafts = m_drafts;
    // What the composers on screen hold now.
    for (auto it = m_holders.begin(); it != m_holders.end(); ++it)
        if (const auto& holders = holdersOf(it.key()); !holders.isEmpty())
            kept.drafts.insert(it.key(), holders.first()->draft());
    kept.notes = m_notes.allKept();
    // The destructor reaches this through flush(), and an exception escaping from there would end
    // the program.
    try {
        m_store->write(kPurpose, draftsToJson(kept));
    } catch (const std::exception& error) {
        // Memory keeps the drafts for this session.
        qCWarning(lcDrafts) << "drafts not saved:" << error.what();
    }
}

QList<QPointer<ComposerState>>& DraftStore::holdersOf(qint64 ticketId) {
    // Creates the entry when there is none, which is why close() and update() remove an empty one.
    // The reference is good only until m_holders gains or loses an entry.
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
    // A composer follows one ticket at a time. For one not followed yet, take() gives an empty
    // connection and nothing happens.
    QObject::disconnect(m_followed.take(holder));
    m_followed.insert(holder, connect(holder, &ComposerState::edited, this, [this, ticketId, holder] {
                          copyToOthers(ticketId, holder);
                          scheduleSave();
                      }));
    return draft;
}

void DraftStore::close(qint64 ticketId, const ComposerState* holder, ComposerDraft draft) {
    QObject::disconnect(m_followed.take(holder));
    QList<QPointer<ComposerState>>& holders = holdersOf(ticketId);
    holders.removeIf([holder](const QPointer<ComposerState>& h) { return h.data() == holder; });
    // The remaining composers hold the ticket's draft, so the one passed in is not stored.
    if (!holders.isEmpty()) return;
    m_holders.remove(ticketId);
    store(ticketId, std::move(draft));
}

void DraftStore::copyToOthers(qint64 ticketId, const ComposerState* source) {
    // setDraft() emits edited(), which leads back here; without the flag two composers would copy
    // to each other endlessly.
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
    // Drops the empty entry holdersOf() just made: followUser() takes a ticket in m_holders as
    // shown and would skip its kept draft.
    m_holders.remove(ticketId);
    ComposerDraft draft = m_drafts.take(ticketId);
    change(draft);
    store(ticketId, std::move(draft));
}

void DraftStore::store(qint64 ticketId, ComposerDraft draft) {
    scheduleSave();
    // An emptied draft also removes the older one kept for the ticket, and after a sign-out a
    // closing composer leaves nothing behind.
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
