// The token stores: the private file, the keychain store over a fake keychain, and the fallback
// between them. Nothing here touches the keychain of the machine.
#include "fallback_token_store.h"
#include "file_token_store.h"
#include "keychain_token_store.h"
#include "stored_token.h"
#include "test_files.h"
#include "wait_for.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A keychain in memory that can also be missing, refuse, or answer late (after `delay`, and then
// do what it was asked).
class FakeKeychain : public KeychainAccess {
public:
    enum class Mode { Working, NoBackend, Refusing };
    explicit FakeKeychain(Mode mode, QMap<QString, QByteArray>* entries)
        : mode(mode), m_entries(entries) {}

    QCoro::Task<std::optional<QByteArray>> read(QString key) override {
        ++calls;
        co_await answer();
        if (!m_entries->contains(key)) co_return std::nullopt;
        co_return m_entries->value(key);
    }
    QCoro::Task<> write(QString key, QByteArray value) override {
        ++calls;
        co_await answer();
        m_entries->insert(key, value);
        ++writesDone;
    }
    QCoro::Task<> remove(QString key) override {
        ++calls;
        co_await answer();
        if (refuseRemove) throw Failure("The keychain would not remove it");
        m_entries->remove(key);
        ++removesDone;
    }

    Mode mode;
    std::chrono::milliseconds delay{0};
    bool refuseRemove = false;
    int calls = 0;
    int writesDone = 0;
    int removesDone = 0;
    int unanswered = 0;  // operations still waiting out their delay

private:
    QCoro::Task<> answer() {
        if (delay.count() > 0) {
            ++unanswered;
            co_await QCoro::sleepFor(delay);
            --unanswered;
        }
        if (mode == Mode::NoBackend) throw KeychainUnavailable("No keychain here");
        if (mode == Mode::Refusing) throw Failure("The keychain said no");
    }
    QMap<QString, QByteArray>* m_entries;
};

// A fallback store over a fake keychain and a file in `folder`, as one run of the program sees
// them; a second Run on the same folder and entries is the next start.
struct Run {
    Run(const QString& folder, QMap<QString, QByteArray>* entries,
        FakeKeychain::Mode mode = FakeKeychain::Mode::Working,
        std::chrono::milliseconds patience = std::chrono::seconds(5))
        : keychain(new FakeKeychain(mode, entries)),
          store(std::make_unique<KeychainTokenStore>(std::unique_ptr<KeychainAccess>(keychain)),
                std::make_unique<FileTokenStore>(folder), patience) {}
    FakeKeychain* keychain;  // owned by the store
    FallbackTokenStore store;
};

const QString api = QStringLiteral("https://a.example.com/api");

}  // namespace

class TestTokenStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileStoreIsPrivate() {
        QTemporaryDir root;
        const QString folder = root.filePath("data/kovalinth");
        FileTokenStore store(folder);
        QCOMPARE(waitOrThrow(store.read(api)), std::nullopt);
        waitOrThrow(store.write(api, "T0K"));
        QCOMPARE(waitOrThrow(store.read(api)), QStringLiteral("T0K"));
#ifdef Q_OS_UNIX
        QCOMPARE(QFile::permissions(folder) & 0x7077,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto fileMode = QFile::permissions(store.filePath());
        QCOMPARE(fileMode & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                             QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
                 QFileDevice::Permissions());
#endif
        // Saving replaces; nothing but the one file is left behind.
        waitOrThrow(store.write(api, "T0K2"));
        QCOMPARE(waitOrThrow(store.read(api)), QStringLiteral("T0K2"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"zelvorn_token"});
        waitOrThrow(store.remove());
        QVERIFY(!QFile::exists(store.filePath()));
        waitOrThrow(store.remove());  // nothing stored is not an error
    }

    void fileStoreTightensAnOpenFolder() {
        QTemporaryDir root;
        QFile::setPermissions(root.path(), QFileDevice::Permissions(0x7755));
        FileTokenStore store(root.path());
        waitOrThrow(store.write(api, "T0K"));
#ifdef Q_OS_UNIX
        QCOMPARE(QFile::permissions(root.path()) & 0x7077,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
    }

    void tokenIsBoundToItsApiBase_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<std::optional<QString>>("read");
        QTest::newRow("same base")
            << encodeStoredToken(api, "T0K") << std::optional<QString>("T0K");
        QTest::newRow("other base")
            << encodeStoredToken("https://b.example.com/api", "T0K") << std::optional<QString>();
        QTest::newRow("other scheme")
            << encodeStoredToken("http://a.example.com/api", "T0K") << std::optional<QString>();
        QTest::newRow("bare token of old") << QByteArray("T0K") << std::optional<QString>();
        QTest::newRow("corrupt") << QByteArray("{\"api\": \"https://a.exa")
                                 << std::optional<QString>();
        QTest::newRow("token not text")
            << QByteArray("{\"api\": \"https://a.example.com/api\", \"token\": 5}")
            << std::optional<QString>();
        QTest::newRow("empty") << QByteArray() << std::optional<QString>();
    }
    void tokenIsBoundToItsApiBase() {
        QFETCH(QByteArray, stored);
        QFETCH(std::optional<QString>, read);
        QTemporaryDir dir;
        FileTokenStore file(dir.path());
        writeFile(file.filePath(), stored);
        QCOMPARE(waitOrThrow(file.read(api)), read);

        QMap<QString, QByteArray> entries{{"zelvorn_token", stored}};
        KeychainTokenStore keychain(
            std::make_unique<FakeKeychain>(FakeKeychain::Mode::Working, &entries));
        QCOMPARE(waitOrThrow(keychain.read(api)), read);
    }

    void keychainStoreUsesItsName() {
        QMap<QString, QByteArray> entries;
        KeychainTokenStore store(
            std::make_unique<FakeKeychain>(FakeKeychain::Mode::Working, &entries));
        waitOrThrow(store.write(api, "T0K"));
        QCOMPARE(entries.keys(), QStringList{"zelvorn_token"});
        QCOMPARE(decodeStoredToken(entries.value("zelvorn_token"), api), QStringLiteral("T0K"));
        waitOrThrow(store.remove());
        QVERIFY(entries.isEmpty());
    }

    void fallbackPrefersTheKeychain() {
        QTemporaryDir dir;
        QMap<QString, QByteArray> entries;
        auto* keychain = new FakeKeychain(FakeKeychain::Mode::Working, &entries);
        FallbackTokenStore store(
            std::make_unique<KeychainTokenStore>(std::unique_ptr<KeychainAccess>(keychain)),
            std::make_unique<FileTokenStore>(dir.path()));
        // A token left in the file while no keychain answered is still found...
        waitOrThrow(FileTokenStore(dir.path()).write(api, "OLD"));
        QCOMPARE(waitOrThrow(store.read(api)), QStringLiteral("OLD"));
        // ...and a new one goes to the keychain, and the file copy goes away.
        waitOrThrow(store.write(api, "T0K"));
        QVERIFY(entries.contains("zelvorn_token"));
        QVERIFY(!QFile::exists(FileTokenStore(dir.path()).filePath()));
        QCOMPARE(waitOrThrow(store.read(api)), QStringLiteral("T0K"));
        waitOrThrow(store.remove());
        QVERIFY(entries.isEmpty());
        QCOMPARE(waitOrThrow(store.read(api)), std::nullopt);
    }

    void fallbackUsesTheFileWithoutKeychain() {
        QTemporaryDir dir;
        QMap<QString, QByteArray> entries;
        auto* keychain = new FakeKeychain(FakeKeychain::Mode::NoBackend, &entries);
        FallbackTokenStore store(
            std::make_unique<KeychainTokenStore>(std::unique_ptr<KeychainAccess>(keychain)),
            std::make_unique<FileTokenStore>(dir.path()));
        QCOMPARE(waitOrThrow(store.read(api)), std::nullopt);
        waitOrThrow(store.write(api, "T0K"));
        QCOMPARE(waitOrThrow(store.read(api)), QStringLiteral("T0K"));
        QCOMPARE(waitOrThrow(store.read("https://other.example.com/api")), std::nullopt);
        waitOrThrow(store.remove());
        QVERIFY(!QFile::exists(FileTokenStore(dir.path()).filePath()));
        // Found missing once, the keychain is not asked again during this run.
        QCOMPARE(keychain->calls, 1);
    }

    // A keychain that refuses (locked, access denied) is an error, not a reason to write the
    // token into a file behind the user's back.
    void refusingKeychainFails() {
        QTemporaryDir dir;
        QMap<QString, QByteArray> entries;
        FallbackTokenStore store(
            std::make_unique<KeychainTokenStore>(
                std::make_unique<FakeKeychain>(FakeKeychain::Mode::Refusing, &entries)),
            std::make_unique<FileTokenStore>(dir.path()));
        try {
            waitOrThrow(store.write(api, "T0K-SECRET"));
            QFAIL("no error");
        } catch (const Failure& failure) {
            QVERIFY(!failure.textForm().contains("T0K-SECRET"));
        }
        QVERIFY(!QFile::exists(FileTokenStore(dir.path()).filePath()));
        QVERIFY_THROWS_EXCEPTION(Failure, waitOrThrow(store.remove()));
    }

    // Sign-out removes the token from wherever it is: the keychain, the file, or both (a file
    // left from a run without keychain next to a keychain entry).
    void signOutRemovesWhicheverHoldsIt_data() {
        QTest::addColumn<bool>("inKeychain");
        QTest::addColumn<bool>("inFile");
        QTest::newRow("keychain") << true << false;
        QTest::newRow("file") << false << true;
        QTest::newRow("both") << true << true;
    }
    void signOutRemovesWhicheverHoldsIt() {
        QFETCH(bool, inKeychain);
        QFETCH(bool, inFile);
        QTemporaryDir dir;
        QMap<QString, QByteArray> entries;
        if (inKeychain) entries.insert("zelvorn_token", encodeStoredToken(api, "T0K"));
        if (inFile) waitOrThrow(FileTokenStore(dir.path()).write(api, "T0K"));
        Run run(dir.path(), &entries);
        QCOMPARE(waitOrThrow(run.store.read(api)), QStringLiteral("T0K"));
        waitOrThrow(run.store.remove());
        QVERIFY(entries.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        Run restart(dir.path(), &entries);
        QCOMPARE(waitOrThrow(restart.store.read(api)), std::nullopt);
    }

    // A keychain that has not answered the write in time counts as unavailable: the token goes
    // to the file, and what the late write put into the keychain is removed again.
    void lateKeychainWriteGoesToTheFileAndIsUndone() {
        QTemporaryDir dir;
        QMap<QString, QByteArray> entries;
        Run run(dir.path(), &entries, FakeKeychain::Mode::Working, std::chrono::milliseconds(50));
        run.keychain->delay = std::chrono::milliseconds(400);
        waitOrThrow(run.store.write(api, "T0K"));
        QCOMPARE(waitOrThrow(FileTokenStore(dir.path()).read(api)), QStringLiteral("T0K"));
        QCOMPARE(run.keychain->writesDone, 0);

        QTRY_COMPARE(run.keychain->writesDone, 1);
        QTRY_COMPARE(run.keychain->removesDone, 1);
        QVERIFY(entries.isEmpty());
        QVERIFY(!QFile::exists(run.store.pendingRemoval().path()));

        // The slow keychain is not asked to store again in this run.
        const int calls = run.keychain->calls;
        waitOrThrow(run.store.write(api, "T0K2"));
        QCOMPARE(run.keychain->calls, calls);
        QCOMPARE(waitOrThrow(FileTokenStore(dir.path()).read(api)), QStringLiteral("T0K2"));
        QCOMPARE(run.keychain->unanswered, 0);
    }

    // A late write that cannot be undone either is owed: the next start removes it before it
    // restores anything.
    void lateKeychainWriteThatCannotBeUndoneIsOwed() {
        QTemporaryDir dir;
        QMap<QString, QByteArray> entries;
        {
            Run run(dir.path(), &entries, FakeKeychain::Mode::Working,
                    std::chrono::milliseconds(50));
            run.keychain->delay = std::chrono::milliseconds(300);
            run.keychain->refuseRemove = true;
            waitOrThrow(run.store.write(api, "T0K"));
            QTRY_VERIFY(QFile::exists(run.store.pendingRemoval().path()));
            QVERIFY(run.store.pendingRemoval().owes(PendingTokenRemoval::Place::Keychain));
            QVERIFY(entries.contains("zelvorn_token"));
            QTRY_COMPARE(run.keychain->unanswered, 0);
        }
        Run restart(dir.path(), &entries);
        // The file's token (the one this sign-in kept) is restored; the keychain's copy is gone.
        QCOMPARE(waitOrThrow(restart.store.read(api)), QStringLiteral("T0K"));
        QVERIFY(entries.isEmpty());
        QVERIFY(!QFile::exists(restart.store.pendingRemoval().path()));
    }

    // A keychain that does not answer the read at start: the file's token is used, and sign-out
    // still asks the keychain; when it does not answer then either, the removal is owed.
    void lateKeychainAtStartFallsBackToTheFile() {
        QTemporaryDir dir;
        QMap<QString, QByteArray> entries;
        waitOrThrow(FileTokenStore(dir.path()).write(api, "T0K"));
        Run run(dir.path(), &entries, FakeKeychain::Mode::Working, std::chrono::milliseconds(50));
        run.keychain->delay = std::chrono::milliseconds(300);
        QCOMPARE(waitOrThrow(run.store.read(api)), QStringLiteral("T0K"));
        const QString failure = failureOf(run.store.remove());
        QCOMPARE(failure, QStringLiteral("Não foi possível apagar a sessão guardada neste "
                                         "computador: o cofre de senhas do sistema não "
                                         "respondeu a tempo."));
        QVERIFY(!QFile::exists(FileTokenStore(dir.path()).filePath()));
        QVERIFY(run.store.pendingRemoval().owes(PendingTokenRemoval::Place::Keychain));
        QVERIFY(!run.store.pendingRemoval().owes(PendingTokenRemoval::Place::File));
        QTRY_COMPARE(run.keychain->unanswered, 0);

        Run restart(dir.path(), &entries);
        QCOMPARE(waitOrThrow(restart.store.read(api)), std::nullopt);
        QVERIFY(!QFile::exists(restart.store.pendingRemoval().path()));
    }

    // The program is closed while the keychain still thinks over the sign-out: the file is
    // already gone, and the next start finishes the keychain's removal before restoring.
    void signOutCutShortIsFinishedAtTheNextStart() {
        QTemporaryDir dir;
        QMap<QString, QByteArray> entries;
        waitOrThrow(FileTokenStore(dir.path()).write(api, "T0K"));
        entries.insert("zelvorn_token", encodeStoredToken(api, "T0K"));
        Run run(dir.path(), &entries);
        run.keychain->delay = std::chrono::milliseconds(300);
        QCoro::Task<> removal = run.store.remove();
        QVERIFY(!QFile::exists(FileTokenStore(dir.path()).filePath()));
        QVERIFY(run.store.pendingRemoval().owes(PendingTokenRemoval::Place::Keychain));

        Run restart(dir.path(), &entries);
        QCOMPARE(waitOrThrow(restart.store.read(api)), std::nullopt);
        QVERIFY(entries.isEmpty());
        QVERIFY(!QFile::exists(restart.store.pendingRemoval().path()));
        waitOrThrow(std::move(removal));
    }

    // Sign-out while the keychain refuses: the removal is owed and retried at every start before
    // any restore; until it succeeds the signed-out session is not restored.
    void refusedRemovalIsRetriedBeforeRestore() {
        QTemporaryDir dir;
        QMap<QString, QByteArray> entries;
        {
            Run run(dir.path(), &entries);
            waitOrThrow(run.store.write(api, "T0K-SECRET"));
            run.keychain->refuseRemove = true;
            const QString failure = failureOf(run.store.remove());
            QVERIFY(!failure.isEmpty());
            QVERIFY(!failure.contains("T0K-SECRET"));
        }
        const QString note = dir.filePath("zelvorn_token.pending-removal");
        QVERIFY(QFile::exists(note));
        QVERIFY(!readFile(note).contains("T0K-SECRET"));
        {
            Run stillRefusing(dir.path(), &entries);
            stillRefusing.keychain->refuseRemove = true;
            QCOMPARE(waitOrThrow(stillRefusing.store.read(api)), std::nullopt);
            QVERIFY(entries.contains("zelvorn_token"));
            QVERIFY(QFile::exists(note));
        }
        Run working(dir.path(), &entries);
        QCOMPARE(waitOrThrow(working.store.read(api)), std::nullopt);
        QVERIFY(entries.isEmpty());
        QVERIFY(!QFile::exists(note));
    }

    // A new sign-in that replaces the keychain's value settles the owed removal: the next start
    // restores the new session instead of deleting it.
    void newSignInSettlesAnOwedRemoval() {
        QTemporaryDir dir;
        QMap<QString, QByteArray> entries;
        {
            Run run(dir.path(), &entries);
            waitOrThrow(run.store.write(api, "OLD"));
            run.keychain->refuseRemove = true;
            QVERIFY(!failureOf(run.store.remove()).isEmpty());
            run.keychain->refuseRemove = false;
            waitOrThrow(run.store.write(api, "NEW"));
            QVERIFY(!QFile::exists(run.store.pendingRemoval().path()));
        }
        Run restart(dir.path(), &entries);
        QCOMPARE(waitOrThrow(restart.store.read(api)), QStringLiteral("NEW"));
    }

    // The note is only ever written by the program; one that cannot be read owes both removals
    // rather than restore a session that may have been signed out of.
    void unreadableNoteOwesBoth() {
        QTemporaryDir dir;
        QMap<QString, QByteArray> entries;
        entries.insert("zelvorn_token", encodeStoredToken(api, "T0K"));
        writeFile(dir.filePath("zelvorn_token.pending-removal"), "{\"keychain\": tr");
        Run run(dir.path(), &entries);
        QCOMPARE(waitOrThrow(run.store.read(api)), std::nullopt);
        QVERIFY(entries.isEmpty());
        QVERIFY(!QFile::exists(run.store.pendingRemoval().path()));
    }

    void unwritableFolderFails() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FileTokenStore store(dir.filePath("file/inside"));  // a folder under a plain file
        try {
            waitOrThrow(store.write(api, "T0K-SECRET"));
            QFAIL("no error");
        } catch (const FileError& error) {
            QVERIFY(!error.textForm().contains("T0K-SECRET"));
        }
    }
};

QTEST_GUILESS_MAIN(TestTokenStore)
#include "tst_token_store.moc"
