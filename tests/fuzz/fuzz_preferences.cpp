// The preference file: whatever the file holds, loading, reading and writing never crash; a
// file that is no JSON object is set aside whole (its bytes kept under another name), and a
// value written is what a later load reads.
#include "fuzz_check.h"
#include "preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    QDir dir(folder.path());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) dir.remove(name);

    const QByteArray input = fuzzInput(data, size);
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        FUZZ_CHECK(file.write(input) == input.size());
    }

    Preferences preferences(path);
    (void)preferences.theme();
    (void)preferences.startWithSystem();
    (void)preferences.keepInTray();
    if (!preferences.setAsidePath().isEmpty()) {
        QFile aside(preferences.setAsidePath());
        FUZZ_CHECK(aside.open(QIODevice::ReadOnly));
        FUZZ_CHECK(aside.readAll() == input);
        FUZZ_CHECK(!QFile::exists(path));
    }
    // A file in a writable folder, set aside or not, is always writable: a FileError here is
    // a finding (it ends the run as an uncaught exception).
    preferences.setTheme(QStringLiteral("dark"));
    preferences.setKeepInTray(true);
    Preferences reloaded(path);
    FUZZ_CHECK(reloaded.theme() == QStringLiteral("dark"));
    FUZZ_CHECK(reloaded.keepInTray() == true);
    FUZZ_CHECK(reloaded.setAsidePath().isEmpty());
    return 0;
}
