// One start of the program for the keychain suite (tst_keychain_desktop): builds the program's
// objects with the system keychain in front of a token folder, restores the session as the root
// does at start, takes one step and prints what the window would show. It runs as a process of
// its own because a process keeps the first session bus it meets, and a restart is a new process
// anyway. It never prints the token.
//
//   kovalinth-keychain-step ORIGIN HOME start
//   kovalinth-keychain-step ORIGIN HOME signin EMAIL PASSWORD
//   kovalinth-keychain-step ORIGIN HOME signout
//
// Output, one line each: "dialog TITLE | MESSAGE" for every error dialog, "failure TEXT" when
// sign-out reports a failure, and last "state signed-in" or "state signed-out".

#include "app_context.h"
#include "auth_state.h"
#include "dialogs.h"
#include "keychain_token_store.h"
#include "screens/login_screen/login_screen_state.h"
#include "threaded_keychain.h"
#include "wait_for.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const std::optional<ServerOrigin> origin = ServerOrigin::parse(args.value(1));
    if (args.size() < 4 || !origin) {
        std::fprintf(stderr, "usage: kovalinth-keychain-step ORIGIN HOME start|signin|signout\n");
        return 2;
    }
    const QString home = args.at(2);
    const QString step = args.at(3);

    AppOptions options;
    options.origin = *origin;
    options.preferencesPath = home + QStringLiteral("/config/preferences.json");
    options.tokenFolder = home + QStringLiteral("/token");
    options.executablePath = home + QStringLiteral("/bin/kovalinth");
    options.keychain = [] { return systemKeychainOnThread(); };
    AppContext context(options);

    QTextStream out(stdout);
    context.dialogs().setPresenter([&](const DialogRequest& request) {
        out << "dialog " << request.title << " | " << request.message << '\n';
        out.flush();
        context.dialogs().finish(request.id);
    });

    waitOrThrow(context.auth().boot());
    if (step == QLatin1String("signin")) {
        LoginScreenState screen(context.auth(), context.dialogs());
        screen.setEmail(args.value(4));
        screen.setPassword(args.value(5));
        waitOrThrow(screen.login());
    } else if (step == QLatin1String("signout")) {
        try {
            waitOrThrow(context.auth().logout());
        } catch (const Failure& failure) {
            out << "failure " << failure.textForm() << '\n';
        }
    }
    out << "state " << (context.auth().isLoggedIn() ? "signed-in" : "signed-out") << '\n';
    return 0;
}
