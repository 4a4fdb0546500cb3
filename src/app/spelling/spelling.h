#pragma once
// Spelling: the program's spelling check, one for every composer. Whether it is on is the
// preference "Verificar ortografia" (on unless turned off); the dictionary is read the first
// time a composer needs it, not at start-up, and on a worker: reading it takes over a second,
// during which the composer underlines nothing. The attendant's own words ("Adicionar ao
// dicionário") are kept in their store (AttendantStore, "dictionary.json") and follow the
// signed-in attendant like the other per-attendant files.

#include "program_instance.h"
#include "spelling/spell_checker.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <utility>

class AttendantStore;
class AuthState;
class Preferences;

class Spelling : public QObject, public ProgramInstance<Spelling> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
public:
    // `preferences` may be null (always on, nothing stored). `folders`: where the dictionary is
    // looked for (tests); empty: the system's.
    Spelling(Preferences* preferences, const QString& storeRoot, QStringList folders = {},
             QObject* parent = nullptr);
    ~Spelling() override;

    void follow(AuthState& auth);
    void open(const QString& origin, qint64 userId);
    void close();

    [[nodiscard]] bool enabled() const { return m_enabled; }
    // Stores the choice; false (and nothing changes) when it could not be stored.
    Q_INVOKABLE bool setEnabled(bool enabled);

    // The checker, its dictionary read now if it is not yet; null while the check is off.
    [[nodiscard]] SpellChecker* checker();
    // The checker once its dictionary is read; until then null, and the first call starts the
    // reading on a worker (wordsChanged() when it is done). Null while the check is off.
    [[nodiscard]] SpellChecker* readyChecker();
    [[nodiscard]] const QStringList& personalWords() const { return m_personal; }
    Q_INVOKABLE void addWord(const QString& word);

Q_SIGNALS:
    void enabledChanged();
    // The attendant's words changed: what was underlined is checked again.
    void wordsChanged();

private:
    QCoro::Task<> loadChecker();

    Preferences* m_preferences;
    QString m_storeRoot;
    QStringList m_folders;
    bool m_enabled = true;
    std::shared_ptr<SpellChecker> m_checker;
    bool m_loading = false;
    std::unique_ptr<AttendantStore> m_store;
    std::optional<std::pair<QString, qint64>> m_openFor;
    QStringList m_personal;
};
