/*
 * Keeps one lazily built spell checker in step with the signed-in attendant's own words. open()
 * and close() swap the list in m_personal whether or not a checker exists, so one built later, by
 * checker() at once or by loadChecker() on a worker, is handed the list as it then stands.
 * wordsChanged() follows a change of either the list or the checker loaded on the worker.
 */
#include "spelling/spelling.h"

#include "api_service.h"
#include "attendant_store.h"
#include "auth_state.h"
#include "detached_task.h"
#include "preferences.h"
#include "worker_task.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcSpelling)

namespace {

const QString kPurpose = QStringLiteral("dictionary");
const QString kWords = QStringLiteral("words");

}  // namespace

Spelling::Spelling(Preferences* preferences, const QString& storeRoot, QStringList folders,
                   QObject* parent)
    : QObject(parent),
      m_preferences(preferences),
      m_storeRoot(storeRoot),
      m_folders(std::move(folders)),
      m_enabled(!preferences || preferences->spellCheck()) {}

Spelling::~Spelling() = default;

void Spelling::follow(AuthState& auth) {
    auth.followAttendant(
        this, [this](const QString& origin, qint64 userId) { open(origin, userId); },
        [this] { close(); });
}

void Spelling::open(const QString& origin, qint64 userId) {
    const auto who = std::pair(origin, userId);
    // A repeated call for the attendant already open does nothing: the store is not read again and
    // no signal goes out.
    if (m_openFor == who) return;
    m_openFor = who;
    m_personal.clear();
    // With an empty store root m_store stays null and added words live only in memory, until
    // close() or the next attendant.
    if (!m_storeRoot.isEmpty()) {
        m_store = std::make_unique<AttendantStore>(m_storeRoot, origin, userId);
        // Entries that are not strings become empty text and are skipped like blanks and repeats:
        // [" casa ", "casa", 5] yields just "casa".
        for (const QJsonValue& value : m_store->read(kPurpose).value(kWords).toArray())
            if (const QString word = value.toString().trimmed(); !word.isEmpty() && !m_personal.contains(word))
                m_personal.append(word);
    }
    if (m_checker) m_checker->setPersonalWords(m_personal);
    Q_EMIT wordsChanged();
}

void Spelling::close() {
    m_store.reset();
    m_openFor.reset();
    m_personal.clear();
    if (m_checker) m_checker->setPersonalWords({});
    Q_EMIT wordsChanged();
}

bool Spelling::setEnabled(bool enabled) {
    if (enabled == m_enabled) return true;
    if (m_preferences) {
        // Stored before m_enabled changes, so a failure leaves the old state in force and emits
        // nothing.
        try {
            m_preferences->setSpellCheck(enabled);
        } catch (const std::exception& error) {
            qCWarning(lcSpelling) << "the spelling choice was not stored:" << error.what();
            return false;
        }
    }
    m_enabled = enabled;
    Q_EMIT enabledChanged();
    return true;
}

SpellChecker* Spelling::checker() {
    if (!m_enabled) return nullptr;
    if (!m_checker) {
        m_checker = std::make_shared<SpellChecker>(m_folders);
        m_checker->setPersonalWords(m_personal);
    }
    return m_checker.get();
}

SpellChecker* Spelling::readyChecker() {
    if (!m_enabled) return nullptr;
    // m_loading stops calls made during the read from starting a second one.
    if (!m_checker && !m_loading) startDetached(loadChecker(), lcSpelling(), "dictionary");
    return m_checker.get();
}

QCoro::Task<> Spelling::loadChecker() {
    m_loading = true;
    // The object may be destroyed while the worker reads, so members are touched after the
    // co_await only once self has been checked. For the same reason the lambda carries its own
    // copy of the folders.
    QPointer<Spelling> self(this);
    auto read = [folders = m_folders] { return std::make_shared<SpellChecker>(folders); };
    QCoro::Task<std::shared_ptr<SpellChecker>> reading = onWorker(std::move(read));
    std::shared_ptr<SpellChecker> loaded = co_await std::move(reading);
    if (!self) co_return;
    m_loading = false;
    // checker() may have read it meanwhile.
    if (m_checker) co_return;
    m_checker = std::move(loaded);
    // Takes the list as it is after the wait, which may belong to another attendant than when the
    // read began.
    m_checker->setPersonalWords(m_personal);
    Q_EMIT wordsChanged();
}

void Spelling::addWord(const QString& word) {
    const QString trimmed = word.trimmed();
    if (trimmed.isEmpty() || m_personal.contains(trimmed)) return;
    m_personal.append(trimmed);
    if (m_checker) m_checker->addWord(trimmed);
    if (m_store) {
        try {
            // The whole list is written each time, not just the new word.
            m_store->write(kPurpose, QJsonObject{{kWords, QJsonArray::fromStringList(m_personal)}});
        } catch (const std::exception& error) {
            // Memory keeps the word for this session.
            qCWarning(lcSpelling) << "the word was not stored:" << error.what();
        }
    }
    Q_EMIT wordsChanged();
}
