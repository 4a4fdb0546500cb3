/*
 * Holds two independent maps by ticket id: texts typed but not saved, whose single changes are
 * announced through m_changed, and finished saves, which onServer consults and drops once they are
 * outdated.
 */
#include "screens/chat_screen/notes_store.h"

void NotesStore::keep(qint64 ticketId, const QString& text) {
    if (!m_keeping) return;
    m_typed.insert(ticketId, text);
    if (m_changed) m_changed();
}

void NotesStore::forget(qint64 ticketId) {
    // Forgetting a ticket with nothing kept removes nothing, so it announces nothing.
    if (m_typed.remove(ticketId) && m_changed) m_changed();
}

std::optional<QString> NotesStore::kept(qint64 ticketId) const {
    const auto found = m_typed.constFind(ticketId);
    if (found == m_typed.constEnd()) return std::nullopt;
    return *found;
}

void NotesStore::noteSaved(qint64 ticketId, const QString& recordBefore, const QString& saved) {
    if (m_keeping) m_saved.insert(ticketId, {recordBefore, saved});
}

QString NotesStore::onServer(qint64 ticketId, const QString& record) {
    const auto found = m_saved.constFind(ticketId);
    if (found == m_saved.constEnd()) return record;
    // With a save of "b" over record "a", record "a" answers "b"; record "b" or "c" drops the
    // entry.
    if (found->recordBefore == record) return found->saved;
    // The record has moved on since (the save itself, or a later change): it is the truth now.
    m_saved.erase(found);
    return record;
}

void NotesStore::clear() {
    m_typed.clear();
    m_saved.clear();
}
