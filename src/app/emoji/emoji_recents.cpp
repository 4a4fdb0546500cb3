/*
 * Keeps one attendant's recent emoji in memory and writes the whole list to their store on each
 * use. open() switches to an attendant and loads their list, close() drops both, and follow() ties
 * the two to sign-in and sign-out. Without an open store, use() still updates the list in memory.
 */
#include "emoji/emoji_recents.h"

#include "api_service.h"
#include "attendant_store.h"
#include "auth_state.h"

#include <QJsonArray>
#include <QLoggingCategory>

// The category is defined in emoji_catalog.cpp; a second definition here would clash when linking.
Q_DECLARE_LOGGING_CATEGORY(lcEmoji)

namespace {

const QString kPurpose = QStringLiteral("emoji_recent");
const QString kKey = QStringLiteral("recent");

}  // namespace

EmojiRecents::EmojiRecents(const QString& storeRoot, QObject* parent)
    : QObject(parent), m_storeRoot(storeRoot) {}

EmojiRecents::~EmojiRecents() = default;

void EmojiRecents::follow(AuthState& auth) {
    auth.followAttendant(
        this, [this](const QString& origin, qint64 userId) { open(origin, userId); },
        [this] { close(); });
}

void EmojiRecents::open(const QString& origin, qint64 userId) {
    const auto who = std::pair(origin, userId);
    // Opening the same attendant again must not reread the file: uses whose write failed exist
    // only in memory.
    if (m_openFor == who) return;
    m_openFor = who;
    m_recent.clear();
    if (!m_storeRoot.isEmpty()) {
        m_store = std::make_unique<AttendantStore>(m_storeRoot, origin, userId);
        // The stored list is checked item by item: values that are not strings read as empty and
        // are skipped, as are duplicates, texts over 32 UTF-16 units and whatever exceeds kLimit.
        for (const QJsonValue& value : m_store->read(kPurpose).value(kKey).toArray())
            if (const QString emoji = value.toString();
                !emoji.isEmpty() && emoji.size() <= 32 && !m_recent.contains(emoji) &&
                m_recent.size() < kLimit)
                m_recent.append(emoji);
    }
    Q_EMIT changed();
}

void EmojiRecents::close() {
    m_store.reset();
    m_openFor.reset();
    if (m_recent.isEmpty()) return;
    m_recent.clear();
    Q_EMIT changed();
}

void EmojiRecents::use(const QString& emoji) {
    if (emoji.isEmpty()) return;
    // Removing before prepending keeps the list free of duplicates: using C in A, B, C gives C, A,
    // B.
    m_recent.removeAll(emoji);
    m_recent.prepend(emoji);
    while (m_recent.size() > kLimit) m_recent.removeLast();
    Q_EMIT changed();
    if (!m_store) return;
    try {
        m_store->write(kPurpose, QJsonObject{{kKey, QJsonArray::fromStringList(m_recent)}});
    } catch (const std::exception& error) {
        qCWarning(lcEmoji) << "recent emoji not saved:" << error.what();
    }
}
