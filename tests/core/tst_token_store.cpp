// The token stores: the private file, the keychain store over a fake keychain, and the fallback
// between them. Nothing here touches the keychain of the machine.
#include "fallback_token_store.h"
#include "file_token_store.h"
#include "keychain_token_store.h"
#include "stored_token.h"
#include "test_files.h"
#include "wait_for.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A keychain in memory that can also behave as a missing or refusing one.
class FakeKeychain : public KeychainAccess {
public:
    enum class Mode { Working, NoBackend, Refusing };
    explicit FakeKeychain(Mode mode, QMap<QString, QByteArray>* entries)
        : m_mode(mode), m_entries(entries) {}

    QCoro::Task<std::optional<QByteArray>> read(QString key) override {
        ++calls;
        check();
        if (!m_entries->contains(key)) co_return std::nullopt;
        co_return m_entries->value(key);
    }
    QCoro::Task<> write(QString key, QByteArray value) override {
        ++calls;
        check();
        m_entries->insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override {
        ++calls;
        check();
        m_entries->remove(key);
        co_return;
    }
    int calls = 0;

private:
    void check() const {
        if (m_mode == Mode::NoBackend) throw KeychainUnavailable("No keychain here");
        if (m_mode == Mode::Refusing) throw Failure("The keychain said no");
    }
    Mode m_mode;
    QMap<QString, QByteArray>* m_entries;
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
