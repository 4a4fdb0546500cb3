// SettingsScreenState against a scripted server, a start-up entry double and the scripted
// dialog presenter: where the switch's value comes from, the company block on success and on
// every server failure, the switch keeping its value when a change fails, and the theme choice.

#include "errors.h"
#include "preferences.h"
#include "screen_rig.h"
#include "screens/settings_screen/settings_screen_state.h"
#include "startup_entry.h"
#include "test_files.h"
#include "wait_for.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(CannedReply)

namespace {

const QByteArray kConnections = R"([
    {"id": 1, "name": "Vendas", "status": "CONNECTED", "is_imported": false},
    {"id": 2, "name": "Suporte", "status": "DISCONNECTED", "is_imported": true},
    {"id": 3, "status": "QRCODE"}
])";
const QByteArray kSectors = R"([{"id": 1, "name": "Financeiro"}, {"id": 2, "name": "Comercial"}])";

// The entry as start-up and the settings see it; each operation can refuse like a registry key
// that cannot be opened.
class FakeStartupEntry : public StartupEntry {
public:
    QStringList calls;
    bool present = false;
    bool refuseWrite = false;
    bool refuseRemove = false;
    bool refuseAsk = false;

    void write() override {
        calls << QStringLiteral("write");
        if (refuseWrite) throw Failure(QStringLiteral("Acesso negado ao registro"));
        present = true;
    }
    void remove() override {
        calls << QStringLiteral("remove");
        if (refuseRemove) throw Failure(QStringLiteral("Acesso negado ao registro"));
        present = false;
    }
    bool inForce() override {
        calls << QStringLiteral("ask");
        if (refuseAsk) throw Failure(QStringLiteral("Chave inexistente"));
        return present;
    }
};

struct Rig : ScreenRig {
    explicit Rig(bool unwritablePreferences = false)
        : ScreenRig({std::chrono::milliseconds(1000), QStringLiteral("light"),
                     unwritablePreferences}) {}

    // Answers /connections and /sectors by path, whatever order they arrive in.
    void script(CannedReply connections, CannedReply sectors) {
        api.server.setHandler([=](const RecordedRequest& request) {
            return request.target.endsWith("/connections") ? connections : sectors;
        });
    }

    std::unique_ptr<SettingsScreenState> makeState() {
        return std::make_unique<SettingsScreenState>(auth, dialogs, preferences, entry);
    }

    FakeStartupEntry entry;
};

}  // namespace

class TestSettingsScreenState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The stored choice wins; without one the entry is asked, and an entry that cannot be read
    // counts as on.
    void startupValueAtLoad_data() {
        QTest::addColumn<QString>("stored");  // "", "true", "false"
        QTest::addColumn<bool>("entryPresent");
        QTest::addColumn<bool>("entryUnreadable");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("asked");
        QTest::newRow("stored true, entry removed") << "true" << false << false << true << false;
        QTest::newRow("stored false, entry present") << "false" << true << false << false << false;
        QTest::newRow("nothing stored, entry in force") << "" << true << false << true << true;
        QTest::newRow("nothing stored, no entry") << "" << false << false << false << true;
        QTest::newRow("nothing stored, entry unreadable") << "" << false << true << true << true;
    }
    void startupValueAtLoad() {
        QFETCH(QString, stored);
        QFETCH(bool, entryPresent);
        QFETCH(bool, entryUnreadable);
        QFETCH(bool, shown);
        QFETCH(bool, asked);
        Rig rig;
        if (!stored.isEmpty())
            rig.preferences.setStartWithSystem(stored == QLatin1String("true"));
        rig.entry.present = entryPresent;
        rig.entry.refuseAsk = entryUnreadable;
        rig.script(CannedReply::json(200, "[]"), CannedReply::json(200, "[]"));

        auto state = rig.makeState();
        QVERIFY(state->loading());
        QVERIFY(!state->startWithSystem());
        waitOrThrow(state->load());

        QVERIFY(!state->loading());
        QCOMPARE(state->startWithSystem(), shown);
        QCOMPARE(rig.entry.calls, asked ? QStringList{QStringLiteral("ask")} : QStringList{});
        QVERIFY(rig.requests.isEmpty());
    }

    // Both lists are replaced only when both answers arrive; any failure leaves both empty,
    // without a message, and the loading flag still clears.
    void companyBlock_data() {
        QTest::addColumn<CannedReply>("connections");
        QTest::addColumn<CannedReply>("sectors");
        QTest::addColumn<QString>("connectionsTitle");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("sectorsTitle");
        QTest::addColumn<QString>("sectorsText");
        const QStringList none{QStringLiteral("Nenhuma conexão disponível")};
        const QString noSectors = QStringLiteral("Nenhum setor disponível");
        QTest::newRow("both answered")
            << CannedReply::json(200, kConnections) << CannedReply::json(200, kSectors)
            << "Conexões (3)"
            << QStringList{QStringLiteral("Vendas · CONNECTED"),
                           QStringLiteral("Suporte · DISCONNECTED · Instância importada"),
                           QStringLiteral("Conexão · QRCODE")}
            << "Filas e setores (2)" << QStringLiteral("Financeiro · Comercial");
        QTest::newRow("empty lists") << CannedReply::json(200, "[]") << CannedReply::json(200, "[]")
                                     << "Conexões (0)" << none << "Filas e setores (0)" << noSectors;
        QTest::newRow("connections refused")
            << CannedReply::json(500, R"({"message": "Falha interna"})")
            << CannedReply::json(200, kSectors) << "Conexões (0)" << none << "Filas e setores (0)"
            << noSectors;
        QTest::newRow("sectors in the wrong shape")
            << CannedReply::json(200, kConnections) << CannedReply::json(200, R"({"data": []})")
            << "Conexões (0)" << none << "Filas e setores (0)" << noSectors;
        QTest::newRow("server unreachable")
            << CannedReply::withMode(CannedReply::Mode::Reset)
            << CannedReply::withMode(CannedReply::Mode::Reset) << "Conexões (0)" << none
            << "Filas e setores (0)" << noSectors;
    }
    void companyBlock() {
        QFETCH(CannedReply, connections);
        QFETCH(CannedReply, sectors);
        QFETCH(QString, connectionsTitle);
        QFETCH(QStringList, lines);
        QFETCH(QString, sectorsTitle);
        QFETCH(QString, sectorsText);
        Rig rig;
        rig.script(connections, sectors);
        auto state = rig.makeState();
        QSignalSpy done(state.get(), &SettingsScreenState::loadingChanged);
        waitOrThrow(state->load());

        QVERIFY(!state->loading());
        QCOMPARE(done.count(), 1);
        QCOMPARE(state->connectionsTitle(), connectionsTitle);
        QCOMPARE(state->connectionLines(), lines);
        QCOMPARE(state->sectorsTitle(), sectorsTitle);
        QCOMPARE(state->sectorsText(), sectorsText);
        QVERIFY(rig.requests.isEmpty());
        QStringList paths;
        for (const RecordedRequest& request : rig.api.server.requests())
            paths << QString::fromLatin1(request.method + ' ' + request.target);
        QVERIFY(paths.contains(QStringLiteral("GET /api/connections")));
        QVERIFY(paths.contains(QStringLiteral("GET /api/sectors")));
    }

    // An answer that arrives after the page closed changes nothing and touches nothing.
    void loadFinishingAfterCloseIsDropped() {
        Rig rig;
        rig.script(CannedReply::withMode(CannedReply::Mode::Hang),
                   CannedReply::json(200, kSectors));
        auto state = rig.makeState();
        QCoro::Task<> load = state->load();
        state.reset();
        // The hanging request times out; the coroutine resumes with its page gone.
        waitOrThrow(std::move(load));
        QVERIFY(rig.requests.isEmpty());
    }

    // The switch moves only after the entry and the preference are both written; a failure at
    // either step keeps the old value and names what failed.
    void toggleStartup_data() {
        QTest::addColumn<bool>("value");
        QTest::addColumn<QString>("failAt");  // "", "entry", "preference"
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("on") << true << "" << QStringList{"write"};
        QTest::newRow("off") << false << "" << QStringList{"remove"};
        QTest::newRow("on, entry refused") << true << "entry" << QStringList{"write"};
        QTest::newRow("off, entry refused") << false << "entry" << QStringList{"remove"};
        QTest::newRow("on, preference unwritable") << true << "preference" << QStringList{"write"};
        QTest::newRow("off, preference unwritable") << false << "preference"
                                                    << QStringList{"remove"};
    }
    void toggleStartup() {
        QFETCH(bool, value);
        QFETCH(QString, failAt);
        QFETCH(QStringList, calls);
        Rig rig(failAt == QLatin1String("preference"));
        // The entry shows the opposite of what is asked for, so the switch starts there.
        rig.entry.present = !value;
        rig.script(CannedReply::json(200, "[]"), CannedReply::json(200, "[]"));
        auto state = rig.makeState();
        waitOrThrow(state->load());
        QCOMPARE(state->startWithSystem(), !value);
        rig.entry.calls.clear();
        rig.entry.refuseWrite = rig.entry.refuseRemove = failAt == QLatin1String("entry");
        QSignalSpy moved(state.get(), &SettingsScreenState::startWithSystemChanged);

        waitOrThrow(state->toggleStartup(value));

        QCOMPARE(rig.entry.calls, calls);
        if (failAt.isEmpty()) {
            QCOMPARE(state->startWithSystem(), value);
            QCOMPARE(moved.count(), 1);
            QVERIFY(rig.requests.isEmpty());
            const QByteArray stored = readFile(rig.preferencesPath);
            QVERIFY2(stored.contains(value ? R"("startup_with_windows": true)"
                                           : R"("startup_with_windows": false)"),
                     stored.constData());
            return;
        }
        QCOMPARE(state->startWithSystem(), !value);
        QCOMPARE(moved.count(), 0);
        QCOMPARE(rig.requests.size(), 1);
        QCOMPARE(rig.requests[0].kind, Dialogs::ErrorDialog);
        QCOMPARE(rig.requests[0].title, QStringLiteral("Inicialização não alterada"));
        if (failAt == QLatin1String("entry")) {
            QCOMPARE(rig.requests[0].message, QStringLiteral("Acesso negado ao registro"));
            // A refused entry stops the change before the choice is stored.
            QVERIFY(!rig.preferences.startWithSystem().has_value());
        } else {
            QVERIFY2(rig.requests[0].message.contains(QStringLiteral("preferências")),
                     qPrintable(rig.requests[0].message));
        }
    }

    // The row of the theme in use is selected at once, before the server answers; after the
    // load it is the stored code, or AuthState's when none is stored.
    void selectedThemeAtOpen_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("selected");
        QTest::newRow("stored hc") << "hc" << "hc";
        QTest::newRow("stored light") << "light" << "light";
        QTest::newRow("nothing stored: the theme in use") << "" << "dark";
    }
    void selectedThemeAtOpen() {
        QFETCH(QString, stored);
        QFETCH(QString, selected);
        Rig rig;
        if (!stored.isEmpty()) rig.preferences.setTheme(stored);
        rig.script(CannedReply::json(200, "[]"), CannedReply::json(200, "[]"));
        auto state = rig.makeState();
        QVERIFY(state->loading());
        QCOMPARE(state->selectedTheme(), selected);
        waitOrThrow(state->load());
        QCOMPARE(state->selectedTheme(), selected);
    }

    // Choosing a row stores the code, selects the row and repaints the window through AuthState;
    // the row already selected does nothing.
    void themeSelectionWritesThePreference() {
        Rig rig;
        rig.script(CannedReply::json(200, "[]"), CannedReply::json(200, "[]"));
        auto state = rig.makeState();
        waitOrThrow(state->load());
        QCOMPARE(state->selectedTheme(), QStringLiteral("dark"));
        QSignalSpy announced(&rig.auth, &AuthState::changed);

        for (const QString& code : {QStringLiteral("hc"), QStringLiteral("light")}) {
            waitOrThrow(state->setTheme(code));
            QCOMPARE(state->selectedTheme(), code);
            QCOMPARE(rig.auth.theme(), code);
            QCOMPARE(Preferences(rig.preferencesPath).theme(), code);
        }
        QCOMPARE(announced.count(), 2);

        waitOrThrow(state->setTheme(QStringLiteral("light")));
        QCOMPARE(announced.count(), 2);
        QVERIFY(rig.requests.isEmpty());
    }

    // A write that fails after the file was read leaves the preferences as the file is: the
    // settings opened again select the theme in use, and choosing the other theme again tries
    // again instead of doing nothing.
    void failedThemeSaveIsNotRemembered() {
        Rig rig;
        rig.script(CannedReply::json(200, "[]"), CannedReply::json(200, "[]"));
        auto state = rig.makeState();
        waitOrThrow(state->load());
        QFile::remove(rig.preferencesPath);
        QVERIFY(QDir().mkpath(rig.preferencesPath));  // a folder in place of the file

        waitOrThrow(state->setTheme(QStringLiteral("light")));
        QCOMPARE(rig.requests.size(), 1);
        QCOMPARE(rig.requests[0].title, QStringLiteral("Tema não alterado"));

        auto reopened = rig.makeState();
        waitOrThrow(reopened->load());
        QCOMPARE(reopened->selectedTheme(), QStringLiteral("dark"));
        QCOMPARE(rig.auth.theme(), QStringLiteral("dark"));
        waitOrThrow(reopened->setTheme(QStringLiteral("light")));
        QCOMPARE(rig.requests.size(), 2);
        QCOMPARE(reopened->selectedTheme(), QStringLiteral("dark"));
    }

    // A theme that cannot be stored changes nothing and says so.
    void themeThatCannotBeStoredChangesNothing() {
        Rig rig(true);
        rig.script(CannedReply::json(200, "[]"), CannedReply::json(200, "[]"));
        auto state = rig.makeState();
        waitOrThrow(state->load());
        QSignalSpy announced(&rig.auth, &AuthState::changed);

        waitOrThrow(state->setTheme(QStringLiteral("hc")));

        QCOMPARE(state->selectedTheme(), QStringLiteral("dark"));
        QCOMPARE(rig.auth.theme(), QStringLiteral("dark"));
        QCOMPARE(announced.count(), 0);
        QCOMPARE(rig.requests.size(), 1);
        QCOMPARE(rig.requests[0].title, QStringLiteral("Tema não alterado"));
        QVERIFY(rig.requests[0].message.contains(QStringLiteral("preferências")));
    }

    // The notification switches: all on at first, each stored on its own; one that cannot be
    // stored stays where it was and says so.
    void notificationSwitches() {
        using Switch = NotificationSettings::Switch;
        {
            Rig rig;
            auto state = rig.makeState();
            NotificationSettings& settings = *state->notifications();
            QVERIFY(settings.showNotifications() && settings.playSound() && settings.showMessageText());
            QVERIFY(!settings.keepInTray());
            // Offscreen there is no tray, so the tray switch is not offered.
            QVERIFY(!settings.trayAvailable());
            waitOrThrow(settings.set(Switch::ShowMessageText, false));
            waitOrThrow(settings.set(Switch::PlaySound, false));
            waitOrThrow(settings.set(Switch::KeepInTray, true));
            QVERIFY(settings.showNotifications());
            QVERIFY(!settings.playSound());
            QVERIFY(!settings.showMessageText());
            QVERIFY(settings.keepInTray());

            Preferences reread(rig.preferencesPath);
            QVERIFY(reread.showNotifications());
            QVERIFY(!reread.playSound());
            QVERIFY(!reread.showMessageText());
            QVERIFY(reread.keepInTray());
            QCOMPARE(rig.requests.size(), 0);
        }
        Rig rig(true);
        auto state = rig.makeState();
        NotificationSettings& settings = *state->notifications();
        QSignalSpy changed(&settings, &NotificationSettings::changed);
        waitOrThrow(settings.set(Switch::ShowNotifications, false));
        QVERIFY(settings.showNotifications());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(rig.requests.size(), 1);
        QCOMPARE(rig.requests[0].title, QStringLiteral("Configuração não alterada"));
    }
};

QTEST_MAIN(TestSettingsScreenState)
#include "tst_settings_screen_state.moc"
