// AuthState: the boot state machine against a scripted server, theme choice at boot, sign-in,
// sign-out and the theme preference.

#include "api_fixture.h"
#include "auth_state.h"
#include "dialogs.h"
#include "errors.h"
#include "screens/login_screen/login_screen_state.h"
#include "preferences.h"
#include "test_files.h"
#include "wait_for.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kUser = R"({"id": 7, "name": "Ana Lima", "email": "ana@example.com"})";
const QString kRemoveRefused = QStringLiteral(
    "Não foi possível apagar a sessão guardada neste computador: o cofre de senhas do sistema "
    "negou o acesso (ele pode estar bloqueado).");

// Everything one test needs, built in declaration order: auth comes last because it is constructed
// from the api, the preferences and a callback that reads systemTheme, and so it is also destroyed
// first. The callback captures this, so a Rig must stay where it was constructed.
struct Rig {
    ApiFixture api;
    QTemporaryDir dir;
    Preferences preferences{dir.filePath(QStringLiteral("preferences.json"))};
    QString systemTheme = QStringLiteral("light");
    int systemAsked = 0;
    AuthState auth{*api.api, preferences, [this] {
                       ++systemAsked;
                       return systemTheme;
                   }};

    // Puts a token straight into the fixture's store, next to the API's own base address, as a
    // past session would have left it. No request is made.
    void storeToken(const QString& token) {
        api.tokens.stored = std::make_pair(api.api->apiBase(), token);
    }
};

}  // namespace

class TestAuthState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row is one start of the app: what the store holds, how the server answers and what must
    // be left afterwards. A token that cannot be confirmed, whether refused, unreachable or
    // answered with something that is not a user, ends signed out with one removal.
    void bootStates_data() {
        QTest::addColumn<QString>("storedToken");  // "<none>" for nothing stored
        QTest::addColumn<int>("reply");            // status of /auth/me, 0: connection reset
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("removes");
        QTest::newRow("no token") << "<none>" << 200 << kUser << false << 0 << 0;
        // An empty stored token counts as none: boot sends no request and does not remove it
        // either, so requests and removes are both 0.
        QTest::newRow("empty token") << "" << 200 << kUser << false << 0 << 0;
        QTest::newRow("token accepted") << "tok-1" << 200 << kUser << true << 1 << 0;
        QTest::newRow("token refused") << "tok-1" << 401
                                       << QByteArray(R"({"message": "Não autenticado."})")
                                       << false << 1 << 1;
        QTest::newRow("server unreachable") << "tok-1" << 0 << QByteArray() << false << 1 << 1;
        QTest::newRow("malformed user") << "tok-1" << 200 << QByteArray(R"([1, 2])") << false
                                        << 1 << 1;
    }
    void bootStates() {
        QFETCH(QString, storedToken);
        QFETCH(int, reply);
        QFETCH(QByteArray, body);
        QFETCH(bool, signedIn);
        QFETCH(int, requests);
        QFETCH(int, removes);

        Rig rig;
        if (storedToken != QLatin1String("<none>")) rig.storeToken(storedToken);
        // A reset connection is tried once more by the network layer on its own.
        for (int i = 0; i < 2; ++i)
            rig.api.server.enqueue(reply == 0 ? CannedReply::withMode(CannedReply::Mode::Reset)
                                              : CannedReply::json(reply, body));
        QSignalSpy changed(&rig.auth, &AuthState::changed);
        QVERIFY(!rig.auth.ready());
        QCOMPARE(rig.auth.theme(), QStringLiteral("dark"));

        waitOrThrow(rig.auth.boot());

        QVERIFY(rig.auth.ready());
        // One announcement for the whole boot in each row: user, readiness and theme are not
        // announced separately.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.auth.isLoggedIn(), signedIn);
        QCOMPARE(rig.auth.user().has_value(), signedIn);
        // The count is only a lower bound for rows that contact the server, because a reset
        // connection may be repeated: the unreachable row may show 1 or 2 requests. Without a
        // usable token it must be exactly 0.
        if (requests == 0)
            QCOMPARE(rig.api.server.requests().size(), 0);
        else
            QVERIFY(rig.api.server.requests().size() >= requests);
        QCOMPARE(rig.api.tokens.removes, removes);
        if (signedIn) {
            QCOMPARE(rig.auth.userName(), QStringLiteral("Ana Lima"));
            const RecordedRequest& me = rig.api.server.requests().constFirst();
            QCOMPARE(me.target, QByteArray("/api/auth/me"));
            QCOMPARE(me.header("Authorization"), QByteArray("Bearer tok-1"));
        }
        if (removes > 0) QVERIFY(!rig.api.tokens.stored.has_value());
    }

    void bootThemes_data() {
        QTest::addColumn<QString>("stored");  // "<none>": nothing stored
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("systemAsked");
        // Stored and system themes differ here and in the next two rows, so taking the wrong
        // source would show up as a wrong theme.
        QTest::newRow("stored light") << "light" << "hc" << "light" << 0;
        QTest::newRow("stored hc") << "hc" << "light" << "hc" << 0;
        // The code is not checked against a list of known themes: "sepia" comes back unchanged and
        // isDark() is false for it, though the system says "dark".
        QTest::newRow("unknown stored code kept") << "sepia" << "dark" << "sepia" << 0;
        QTest::newRow("none stored: system hc") << "<none>" << "hc" << "hc" << 1;
        QTest::newRow("none stored: system dark") << "<none>" << "dark" << "dark" << 1;
    }
    void bootThemes() {
        QFETCH(QString, stored);
        QFETCH(QString, system);
        QFETCH(QString, theme);
        QFETCH(int, systemAsked);
        Rig rig;
        if (stored != QLatin1String("<none>"))
            rig.preferences.setText(QStringLiteral("app-theme"), stored);
        // The callback reads this member when it is called, so setting it after the Rig was built
        // but before boot() is enough.
        rig.systemTheme = system;
        waitOrThrow(rig.auth.boot());
        QCOMPARE(rig.auth.theme(), theme);
        QCOMPARE(rig.auth.isDark(), theme == QLatin1String("dark"));
        QCOMPARE(rig.systemAsked, systemAsked);
    }

    void corruptPreferencesStillBoot() {
        Rig rig;
        // The file is filled before boot() with bytes that are not JSON. Boot must still finish,
        // with the system's "dark" as the theme, since no stored one can be read.
        writeFile(rig.dir.filePath(QStringLiteral("preferences.json")), "\x01garbage");
        rig.systemTheme = QStringLiteral("dark");
        waitOrThrow(rig.auth.boot());
        QVERIFY(rig.auth.ready());
        QCOMPARE(rig.auth.theme(), QStringLiteral("dark"));
    }

    void loginThenLogout() {
        Rig rig;
        waitOrThrow(rig.auth.boot());
        QVERIFY(!rig.auth.isLoggedIn());

        rig.api.server.enqueue(CannedReply::json(
            200, R"({"token": "tok-2", "user": {"id": 3, "name": "Bruno"}})"));
        // login() talks to the server and yields the user, and onLogin() then puts that user into
        // AuthState. The spy starts between the two so that it counts only what onLogin() and the
        // later logout() announce.
        AppUser user = waitOrThrow(rig.api.api->login(QStringLiteral("b@x.com"), QStringLiteral("pw")));
        QSignalSpy changed(&rig.auth, &AuthState::changed);
        waitOrThrow(rig.auth.onLogin(user));
        QCOMPARE(changed.count(), 1);
        QVERIFY(rig.auth.isLoggedIn());
        QCOMPARE(rig.auth.userName(), QStringLiteral("Bruno"));

        waitOrThrow(rig.auth.logout());
        QCOMPARE(changed.count(), 2);
        QVERIFY(!rig.auth.isLoggedIn());
        QVERIFY(!rig.auth.user().has_value());
        QVERIFY(!rig.api.tokens.stored.has_value());
        // Signing out tells the server nothing.
        QCOMPARE(rig.api.server.requests().size(), 1);
    }

    // Removing the stored copy fails: the session still ends in the window at once (token out
    // of memory, user cleared, one announcement) and the failure reaches the caller.
    void logoutEndsTheSessionWhenTheRemovalFails() {
        Rig rig;
        // A session is set up without the server: the fixture signs in with the token and
        // onLogin() gets a default user, enough for logout() to have something to end.
        rig.api.signIn(QStringLiteral("tok-1"));
        waitOrThrow(rig.auth.onLogin(AppUser{}));
        rig.api.tokens.removeFailure = kRemoveRefused;
        QSignalSpy changed(&rig.auth, &AuthState::changed);
        QCOMPARE(failureOf(rig.auth.logout()), kRemoveRefused);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!rig.auth.isLoggedIn());
        QVERIFY(!rig.auth.user().has_value());
    }

    // The sign-out button: the window is back at sign-in before the error dialog says that the
    // stored session could not be removed yet.
    void signOutButtonShowsTheRemovalFailure() {
        Rig rig;
        rig.api.signIn(QStringLiteral("tok-1"));
        waitOrThrow(rig.auth.onLogin(AppUser{}));
        rig.api.tokens.removeFailure = kRemoveRefused;
        Dialogs dialogs(nullptr);
        // startLogout() takes no dialogs and AuthState was not given any, so the error reaches
        // this object through the global instance. That instance points at a local, hence the
        // reset to null at the end.
        Dialogs::setInstance(&dialogs);
        QList<DialogRequest> shown;
        // Starts as true so that the check below passes only if the presenter ran and found the
        // session already ended.
        bool signedInWhenShown = true;
        dialogs.setPresenter([&](const DialogRequest& request) {
            shown << request;
            signedInWhenShown = rig.auth.isLoggedIn();
            dialogs.finish(request.id);
        });
        rig.auth.startLogout();
        QTRY_COMPARE(shown.size(), 1);
        QVERIFY(!signedInWhenShown);
        QCOMPARE(shown[0].kind, Dialogs::ErrorDialog);
        QCOMPARE(shown[0].title, QStringLiteral("Não foi possível apagar a sessão"));
        QVERIFY2(shown[0].message.startsWith(kRemoveRefused), qPrintable(shown[0].message));
        QVERIFY(shown[0].message.contains(QStringLiteral("Você já saiu da conta nesta janela")));
        Dialogs::setInstance(nullptr);
    }

    // The server accepts the password but the session cannot be kept on this computer: the
    // sign-in fails as a whole, with no token held when "Falha ao entrar" shows.
    void failedSaveLeavesNoSession() {
        Rig rig;
        waitOrThrow(rig.auth.boot());
        const QString saveRefused = QStringLiteral(
            "Não foi possível guardar a sessão neste computador: o cofre de senhas do sistema "
            "recusou o pedido.");
        rig.api.tokens.writeFailure = saveRefused;
        // The server's answer is a full success; the only failure is the token store's
        // writeFailure set above, so the refusal shown comes from this computer and not from the
        // login request.
        rig.api.server.enqueue(CannedReply::json(
            200, R"({"token": "tok-2", "user": {"id": 3, "name": "Bruno"}})"));
        Dialogs dialogs(nullptr);
        QList<DialogRequest> shown;
        bool signedInWhenShown = true;
        dialogs.setPresenter([&](const DialogRequest& request) {
            shown << request;
            signedInWhenShown = rig.auth.isLoggedIn();
            dialogs.finish(request.id);
        });
        LoginScreenState screen(rig.auth, dialogs);
        screen.setEmail(QStringLiteral("b@x.com"));
        screen.setPassword(QStringLiteral("pw"));
        waitOrThrow(screen.login());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Falha ao entrar"));
        QCOMPARE(shown[0].message, saveRefused);
        QVERIFY(!signedInWhenShown);
        QVERIFY(!rig.auth.isLoggedIn());
        QVERIFY(!rig.auth.user().has_value());
        QVERIFY(!screen.busy());
    }

    void setThemeStoresAndAnnounces() {
        Rig rig;
        QSignalSpy changed(&rig.auth, &AuthState::changed);
        waitOrThrow(rig.auth.setTheme(QStringLiteral("hc")));
        QCOMPARE(rig.auth.theme(), QStringLiteral("hc"));
        QCOMPARE(changed.count(), 1);
        // A second Preferences object on the same path reads what reached the disk, not what the
        // first one holds in memory.
        Preferences reread(rig.dir.filePath(QStringLiteral("preferences.json")));
        QCOMPARE(reread.text(QStringLiteral("app-theme")), std::optional<QString>(QStringLiteral("hc")));
    }

    // The file is written first: a failed write leaves the theme in use (default "dark").
    void setThemeWriteFailureChangesNothing() {
        QTemporaryDir dir;
        // A folder where the file should be: the write fails.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("preferences.json")));
        ApiFixture api;
        Preferences preferences(dir.filePath(QStringLiteral("preferences.json")));
        // boot() is never called here, so the "light" callback has no say and the theme stays at
        // its initial "dark"; asking for "light" makes a wrongly applied change visible.
        AuthState auth(*api.api, preferences, [] { return QStringLiteral("light"); });
        QSignalSpy changed(&auth, &AuthState::changed);
        QVERIFY_THROWS_EXCEPTION(Failure, waitOrThrow(auth.setTheme(QStringLiteral("light"))));
        QCOMPARE(auth.theme(), QStringLiteral("dark"));
        QCOMPARE(changed.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestAuthState)
#include "tst_auth_state.moc"
