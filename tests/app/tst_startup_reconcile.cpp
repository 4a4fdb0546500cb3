// The start-with-desktop entry brought in line with the stored choice at start.

#include "errors.h"
#include "preferences.h"
#include "startup_entry.h"
#include "startup_reconcile.h"
#include "test_files.h"

#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include "platform/linux/xdg_startup_entry.h"
#endif

namespace {

// Records what start-up asked of the entry; can refuse like a missing registry key.
class FakeStartupEntry : public StartupEntry {
public:
    QStringList calls;
    bool refuse = false;

    void write() override {
        calls << QStringLiteral("write");
        if (refuse) throw Failure(QStringLiteral("key cannot be opened"));
    }
    void remove() override {
        calls << QStringLiteral("remove");
        if (refuse) throw Failure(QStringLiteral("key cannot be opened"));
    }
    bool inForce() override { return false; }
};

}  // namespace

class TestStartupReconcile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsTheStoredChoice_data() {
        QTest::addColumn<QString>("stored");  // "", "true", "false"
        QTest::addColumn<QString>("expected");
        QTest::newRow("first run writes") << "" << "write";
        QTest::newRow("true writes again") << "true" << "write";
        QTest::newRow("false removes") << "false" << "remove";
    }
    void followsTheStoredChoice() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        Preferences preferences(dir.filePath(QStringLiteral("preferences.json")));
        if (!stored.isEmpty())
            preferences.setFlag(QStringLiteral("startup_with_windows"), stored == QLatin1String("true"));
        FakeStartupEntry entry;
        reconcileStartupEntry(preferences, entry);
        QCOMPARE(entry.calls, QStringList{expected});
    }

    void failuresAreSwallowed() {
        QTemporaryDir dir;
        Preferences preferences(dir.filePath(QStringLiteral("preferences.json")));
        FakeStartupEntry entry;
        entry.refuse = true;
        reconcileStartupEntry(preferences, entry);  // must not throw
        QCOMPARE(entry.calls, QStringList{QStringLiteral("write")});
    }

    void corruptPreferencesStillReconcile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        writeFile(path, "{not json");
        Preferences preferences(path);
        FakeStartupEntry entry;
        reconcileStartupEntry(preferences, entry);
        QCOMPARE(entry.calls, QStringList{QStringLiteral("write")});
    }

#ifndef Q_OS_WIN
    // An autostart file under the name earlier versions wrote is the entry the stored choice
    // acts on: rewritten under the desktop id when the choice is absent or true, and gone when
    // it is false, wherever it was found.
    void earlierAutostartFileFollowsTheChoice_data() {
        QTest::addColumn<QString>("stored");  // "", "true", "false"
        QTest::addColumn<bool>("currentToo");  // a file under the desktop id exists as well
        QTest::addColumn<bool>("inForce");
        QTest::newRow("first run, earlier only") << "" << false << true;
        QTest::newRow("true, earlier only") << "true" << false << true;
        QTest::newRow("false, earlier only") << "false" << false << false;
        QTest::newRow("false, both") << "false" << true << false;
        QTest::newRow("true, both") << "true" << true << true;
    }
    void earlierAutostartFileFollowsTheChoice() {
        QFETCH(QString, stored);
        QFETCH(bool, currentToo);
        QFETCH(bool, inForce);
        QTemporaryDir dir;
        Preferences preferences(dir.filePath(QStringLiteral("preferences.json")));
        if (!stored.isEmpty())
            preferences.setFlag(QStringLiteral("startup_with_windows"), stored == QLatin1String("true"));
        const QString autostart = dir.filePath(QStringLiteral("autostart"));
        const QString program = QStringLiteral("/usr/bin/kovalinth");
        XdgStartupEntry entry(program, autostart);
        writeFile(entry.earlierFilePath(), "[Desktop Entry]\nExec=/opt/old/kovalinth\n");
        if (currentToo) writeFile(entry.filePath(), "[Desktop Entry]\nExec=/opt/old/kovalinth\n");

        reconcileStartupEntry(preferences, entry);
        QVERIFY(!QFile::exists(entry.earlierFilePath()));
        QCOMPARE(QFile::exists(entry.filePath()), inForce);
        QCOMPARE(entry.inForce(), inForce);
    }
#endif
};

QTEST_GUILESS_MAIN(TestStartupReconcile)
#include "tst_startup_reconcile.moc"
