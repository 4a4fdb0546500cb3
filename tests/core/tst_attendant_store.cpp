// AttendantStore: one private folder per attendant and server, its files' life cycle.

#include "attendant_store.h"
#include "errors.h"
#include "test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes small JSON objects through an AttendantStore on a real folder and reads them back, mostly
// through a second instance on the same root, so that the answer has to come from disk and not
// from memory. A root, a server address and a user number together select the folder, and a short
// name selects the file in it. The tests share one temporary directory, and init() empties the
// root before each of them, so none may count on files another has left.
const QString kOrigin = QStringLiteral("https://atendimento.example.com");
const QString kSeen = QStringLiteral("seen");

// The number becomes the last digit of the seconds, so sample(1) holds "2026-12-14T10:00:01Z"
// under "41" and differs from sample(2). Keep n between 0 and 9; 10 would give three digits.
QJsonObject sample(int n) {
    return QJsonObject{{QStringLiteral("41"), QStringLiteral("2026-12-14T10:00:0%1Z").arg(n)}};
}

}  // namespace

class TestAttendantStore : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString root() const { return m_dir.filePath(QStringLiteral("attendants")); }

private Q_SLOTS:
    // Qt Test calls this before each data row too, so a file set aside by one corrupt row is gone
    // before the next.
    void init() { QDir(root()).removeRecursively(); }

    void valuesSurviveARestart() {
        {
            // The inner scope destroys this store before the next one opens, as a restart would. A
            // name never written reads as an empty object, not as an error.
            AttendantStore store(root(), kOrigin, 7);
            QCOMPARE(store.read(kSeen), QJsonObject());
            store.write(kSeen, sample(1));
            QCOMPARE(store.read(kSeen), sample(1));
        }
        AttendantStore again(root(), kOrigin, 7);
        QCOMPARE(again.read(kSeen), sample(1));
        QCOMPARE(again.read(QStringLiteral("drafts")), QJsonObject());
    }

    // Another attendant, or the same one on another server, never sees the first one's files;
    // the folder's name gives away neither the address nor the user.
    void attendantsAndServersAreKeptApart() {
        AttendantStore mine(root(), kOrigin, 7);
        mine.write(kSeen, sample(1));
        AttendantStore otherUser(root(), kOrigin, 8);
        AttendantStore otherServer(root(), QStringLiteral("https://outro.example.com"), 7);
        QCOMPARE(otherUser.read(kSeen), QJsonObject());
        QCOMPARE(otherServer.read(kSeen), QJsonObject());
        otherUser.write(kSeen, sample(2));
        // A third instance does the reading, because `mine` could answer from memory and hide that
        // user 8 had overwritten the file.
        QCOMPARE(AttendantStore(root(), kOrigin, 7).read(kSeen), sample(1));

        const QString name = QFileInfo(mine.folder()).fileName();
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(name).hasMatch());
        QCOMPARE(name, AttendantStore::folderName(kOrigin, 7));
        QVERIFY(name != QFileInfo(otherUser.folder()).fileName());
        QVERIFY(name != QFileInfo(otherServer.folder()).fileName());
    }

#ifndef Q_OS_WIN
    void filesArePrivate() {
        AttendantStore store(root(), kOrigin, 7);
        store.write(kSeen, sample(1));
        // Owner, group and others (Qt's "user" bits repeat the owner's for the current user).
        const auto modeOf = [](const QString& path) {
            // The mask drops the repeated "user" digit: a 0600 file reports 0x6600 and leaves
            // 0x6000, while 0644 would leave 0x6044 and fail.
            return int(QFileInfo(path).permissions()) & 0x7077;
        };
        QCOMPARE(modeOf(store.folder()), 0x7000);  // 0700
        QCOMPARE(modeOf(QDir(store.folder()).filePath(kSeen + QStringLiteral(".json"))), 0x6000);  // 0600
    }
#endif

    void corruptFileIsSetAsideAndTheProgramGoesOn_data() {
        QTest::addColumn<QByteArray>("content");
        // The rows differ in how they fail: broken syntax, valid JSON that is no object, and no
        // bytes at all.
        QTest::newRow("not json") << QByteArray("{\"41\": ");
        QTest::newRow("an array") << QByteArray("[1, 2]");
        QTest::newRow("empty") << QByteArray();
    }
    void corruptFileIsSetAsideAndTheProgramGoesOn() {
        QFETCH(QByteArray, content);
        // folderName() gives the path without a store, so the bad file is in place before the
        // first read.
        const QString folder = QDir(root()).filePath(AttendantStore::folderName(kOrigin, 7));
        const QString file = QDir(folder).filePath(kSeen + QStringLiteral(".json"));
        writeFile(file, content);

        AttendantStore store(root(), kOrigin, 7);
        // Must come before the read that warns; the test also fails if the warning never arrives.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("unreadable file .* set aside")));
        QCOMPARE(store.read(kSeen), QJsonObject());
        const QString aside = store.setAsidePath(kSeen);
        QVERIFY(!aside.isEmpty());
        QCOMPARE(readFile(aside), content);

        // The name stays usable after the bad file has moved, and the new write leaves the copy's
        // bytes alone.
        store.write(kSeen, sample(3));
        QCOMPARE(AttendantStore(root(), kOrigin, 7).read(kSeen), sample(3));
        QCOMPARE(readFile(aside), content);
    }

    // A write that fails changes nothing: what is answered is what the file holds.
    void failedWriteThrowsAndKeepsWhatWasRead() {
        // A plain file at the root's path keeps any folder from being created below it, so the
        // write has to fail. Constructing the store must still succeed.
        writeFile(root(), "a file where the folders should be");
        AttendantStore store(root(), kOrigin, 7);
        QVERIFY_THROWS_EXCEPTION(FileError, store.write(kSeen, sample(1)));
        QCOMPARE(store.read(kSeen), QJsonObject());
    }
};

QTEST_GUILESS_MAIN(TestAttendantStore)
#include "tst_attendant_store.moc"
