// Preferences: the JSON file's life cycle, including damaged files and failed writes.

#include "errors.h"
#include "test_files.h"
#include "preferences.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

// The tests also spell these keys out inside raw JSON texts, so a change here must be made there
// too.
const QString kTheme = QStringLiteral("app-theme");
const QString kStartup = QStringLiteral("startup_with_windows");

// Bytes that are not a JSON object give an empty object, not an error, so callers find missing
// values instead of a parse failure.
QJsonObject readObject(const QString& path) {
    return QJsonDocument::fromJson(readFile(path)).object();
}

}  // namespace

class TestPreferences : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole class; init() empties it so that files from one test do not
    // reach the next.
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("kovalinth/preferences.json")); }

private Q_SLOTS:
    void init() {
        // This deletes the temporary folder itself too, and mkpath() then recreates it along with
        // the subfolder. QtTest calls init() before each test function and each data row.
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("kovalinth"))));
    }

    void defaultPathIsPerUserConfig() {
        QVERIFY(Preferences::defaultPath().endsWith(QStringLiteral("/kovalinth/preferences.json")));
        QVERIFY(QDir::isAbsolutePath(Preferences::defaultPath()));
    }

    void missingFileReadsAsAbsentAndIsNotCreated() {
        Preferences prefs(path());
        QCOMPARE(prefs.text(kTheme), std::nullopt);
        QCOMPARE(prefs.flag(kStartup), std::nullopt);
        QVERIFY(prefs.setAsidePath().isEmpty());
        // Checked after the reads, because a read that wrote defaults back would create the file.
        QVERIFY(!QFile::exists(path()));
    }

    void valuesSurviveARestartWithTheirKinds() {
        // Neither new nor folder exists yet, so the first write has to create the whole chain.
        const QString nested = m_dir.filePath(QStringLiteral("new/folder/preferences.json"));
        {
            Preferences prefs(nested);
            prefs.setText(kTheme, QStringLiteral("hc"));
            prefs.setFlag(kStartup, false);
            // Writing the same key again must replace its value, which is why two entries are
            // expected below and not three.
            prefs.setText(kTheme, QStringLiteral("qualquer texto ☃"));
        }
        const QJsonObject stored = readObject(nested);
        QCOMPARE(stored.size(), 2);
        QVERIFY(stored.value(kTheme).isString());
        QVERIFY(stored.value(kStartup).isBool());

        // A second object has nothing in memory, so its answers can only come from the file.
        Preferences again(nested);
        QCOMPARE(again.text(kTheme), QStringLiteral("qualquer texto ☃"));
        // A stored false must stay distinct from an absent value: an empty optional does not
        // compare equal to false.
        QCOMPARE(again.flag(kStartup), false);
    }

    void unknownKeysAreKeptOnWrite() {
        writeFile(path(), "{\"other\": {\"a\": [1, 2]}, \"app-theme\": \"dark\"}");
        Preferences prefs(path());
        // No read comes before this write, so setFlag() itself has to load the existing content
        // first or the other keys would be lost.
        prefs.setFlag(kStartup, true);
        const QJsonObject stored = readObject(path());
        QCOMPARE(stored.value(QStringLiteral("other")).toObject().value(QStringLiteral("a")),
                 QJsonValue(QJsonArray{1, 2}));
        QCOMPARE(stored.value(kTheme).toString(), QStringLiteral("dark"));
        QCOMPARE(stored.value(kStartup).toBool(), true);
    }

    void wrongKindReadsAsAbsent_data() {
        QTest::addColumn<QByteArray>("json");
        // The text "true" is not converted to a flag; the kinds have to match exactly.
        QTest::newRow("bool under text key, text under flag key")
            << QByteArray("{\"app-theme\": true, \"startup_with_windows\": \"true\"}");
        QTest::newRow("numbers") << QByteArray("{\"app-theme\": 1, \"startup_with_windows\": 1}");
        QTest::newRow("nulls") << QByteArray(
            "{\"app-theme\": null, \"startup_with_windows\": null}");
        QTest::newRow("containers")
            << QByteArray("{\"app-theme\": [\"dark\"], \"startup_with_windows\": {\"v\": true}}");
    }
    void wrongKindReadsAsAbsent() {
        QFETCH(QByteArray, json);
        writeFile(path(), json);
        Preferences prefs(path());
        QCOMPARE(prefs.text(kTheme), std::nullopt);
        QCOMPARE(prefs.flag(kStartup), std::nullopt);
        QVERIFY(prefs.setAsidePath().isEmpty());
        // A value of the wrong kind does not make the file corrupt: it is still a JSON object, so
        // it stays in place with its bytes untouched.
        QCOMPARE(readFile(path()), json);
    }

    void readsComeFromMemoryAfterFirstUse() {
        writeFile(path(), "{\"app-theme\": \"light\"}");
        Preferences prefs(path());
        QCOMPARE(prefs.text(kTheme), QStringLiteral("light"));
        // Changes the file behind the object's back; the next read must still give the value
        // loaded first.
        writeFile(path(), "{\"app-theme\": \"hc\"}");
        QCOMPARE(prefs.text(kTheme), QStringLiteral("light"));
    }

    void corruptFileIsSetAsideAndKept_data() {
        QTest::addColumn<QByteArray>("content");
        // An empty file counts as corrupt, unlike a missing one, which reads as absent with
        // nothing set aside.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("app-theme=dark\n");
        QTest::newRow("truncated") << QByteArray("{\"app-theme\": \"da");
        // This row and the next are valid JSON, but the top level must be an object.
        QTest::newRow("array") << QByteArray("[\"dark\"]");
        QTest::newRow("string") << QByteArray("\"dark\"");
        // The explicit length keeps the row from ending at its leading NUL.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe{", 4);
    }
    void corruptFileIsSetAsideAndKept() {
        QFETCH(QByteArray, content);
        writeFile(path(), content);

        Preferences prefs(path());
        // This read comes before setAsidePath() is asked, so the file has been examined by then.
        QCOMPARE(prefs.text(kTheme), std::nullopt);
        const QString aside = prefs.setAsidePath();
        QVERIFY(!aside.isEmpty());
        QVERIFY(aside.startsWith(path() + QStringLiteral(".corrupt-")));
        QCOMPARE(readFile(aside), content);
        // The damaged file is moved, not copied, which leaves the name free for the next write.
        QVERIFY(!QFile::exists(path()));

        prefs.setText(kTheme, QStringLiteral("light"));
        QCOMPARE(readObject(path()).value(kTheme).toString(), QStringLiteral("light"));
        // Writing afterwards starts a new file and must not touch the one set aside.
        QCOMPARE(readFile(aside), content);
    }

    void twoCorruptFilesInARowAreBothKept() {
        writeFile(path(), "first");
        Preferences first(path());
        QCOMPARE(first.flag(kStartup), std::nullopt);
        writeFile(path(), "second");
        Preferences second(path());
        QCOMPARE(second.flag(kStartup), std::nullopt);

        // The two files are set aside back to back, so a name built only from a coarse clock could
        // repeat and the second would replace the first.
        QVERIFY(first.setAsidePath() != second.setAsidePath());
        QCOMPARE(readFile(first.setAsidePath()), QByteArray("first"));
        QCOMPARE(readFile(second.setAsidePath()), QByteArray("second"));
    }

    // What is answered is what the file holds: a failed write changes nothing, in memory either.
    void failedWriteThrowsAndLeavesMemoryAsItWas() {
        // A file where the folder should be: no folder can be created, even by root.
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        writeFile(blocker, "not a folder");
        Preferences prefs(blocker + QStringLiteral("/preferences.json"));

        QVERIFY_THROWS_EXCEPTION(FileError, prefs.setText(kTheme, QStringLiteral("hc")));
        // The failed value must not be answered: had memory been updated before the write, this
        // would return hc.
        QCOMPARE(prefs.text(kTheme), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(FileError, prefs.setFlag(kStartup, true));
        QCOMPARE(prefs.flag(kStartup), std::nullopt);
        QCOMPARE(readFile(blocker), QByteArray("not a folder"));
    }

    // The file was read, then becomes unwritable (a folder took its place): the value written
    // before stays the one answered, typed accessors included.
    void failedWriteAfterAGoodOneKeepsTheGoodValue() {
        Preferences prefs(path());
        prefs.setTheme(QStringLiteral("dark"));
        // The file is removed first because mkpath() cannot create a folder where a file of that
        // name exists.
        QVERIFY(QFile::remove(path()));
        QVERIFY(QDir().mkpath(path()));
        QVERIFY_THROWS_EXCEPTION(FileError, prefs.setTheme(QStringLiteral("light")));
        QCOMPARE(prefs.theme(), QStringLiteral("dark"));
        // theme() and text() with the app-theme key must agree, since both read the same stored
        // value.
        QCOMPARE(prefs.text(kTheme), QStringLiteral("dark"));
    }

    void folderInPlaceOfTheFileIsLeftAlone() {
        // The subfolder makes the folder non-empty, so any attempt to delete or move it would show
        // in the last check.
        QVERIFY(QDir().mkpath(path() + QStringLiteral("/inside")));
        Preferences prefs(path());
        QCOMPARE(prefs.text(kTheme), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(FileError, prefs.setText(kTheme, QStringLiteral("dark")));
        QCOMPARE(prefs.text(kTheme), std::nullopt);
        QVERIFY(QFileInfo(path() + QStringLiteral("/inside")).isDir());
    }

    void writeReplacesTheFileInOneStep() {
        writeFile(path(), "{\"app-theme\": \"dark\"}");
        // A second name for the old file: an in-place rewrite would change it too, while a new
        // file renamed over the old name leaves it as it was.
#ifndef Q_OS_WIN
        const QString second = m_dir.filePath(QStringLiteral("second-name.json"));
        // A hard link gives the same file content a second name, and link() returns 0 on success.
        QCOMPARE(
            ::link(QFile::encodeName(path()).constData(), QFile::encodeName(second).constData()),
            0);
#endif

        Preferences prefs(path());
        prefs.setText(kTheme, QStringLiteral("light"));

        QCOMPARE(readObject(path()).value(kTheme).toString(), QStringLiteral("light"));
#ifndef Q_OS_WIN
        // The old content under the second name proves that the write produced a new file.
        QCOMPARE(readFile(second), QByteArray("{\"app-theme\": \"dark\"}"));
#endif
        // Hidden and system files are listed too, so a leftover temporary file would show up. The
        // second name lies one folder higher and does not appear here.
        const QStringList left = QDir(m_dir.filePath(QStringLiteral("kovalinth")))
                                     .entryList(QDir::Files | QDir::Hidden | QDir::System);
        QCOMPARE(left, QStringList{QStringLiteral("preferences.json")});
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
