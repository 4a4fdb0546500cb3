#pragma once
// What every screen state's suite stands on: AuthState signed in against a scripted server,
// preferences in a temporary folder, and Dialogs answered by the test, every request recorded.
// Suites add their own server script (api.server.setHandler) and build their screen state from
// `auth` and `dialogs`. Header-only: the suites that use it link the app library.

#include "api_fixture.h"
#include "auth_state.h"
#include "dialogs.h"
#include "preferences.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <chrono>
#include <functional>

struct ScreenRigOptions {
    std::chrono::milliseconds timeout = std::chrono::seconds(10);
    // What the system says the theme is when nothing is stored.
    QString systemTheme = QStringLiteral("light");
    // The preference file's path is a folder: every write fails.
    bool unwritablePreferences = false;
};

struct ScreenRig {
    explicit ScreenRig(const ScreenRigOptions& options = {})
        : api(options.timeout),
          preferencesPath(dir.filePath(QStringLiteral("preferences.json"))),
          preferences(preferencesPath),
          auth(*api.api, preferences, [theme = options.systemTheme] { return theme; }) {
        // Preferences reads its file at first use, so the folder may take the file's place now.
        if (options.unwritablePreferences) QDir().mkpath(preferencesPath);
        dialogs.setPresenter([this](const DialogRequest& request) {
            requests.append(request);
            if (answer) dialogs.finish(request.id, answer(request));
        });
        api.signIn(QStringLiteral("tok-rig"));
    }

    QTemporaryDir dir;
    ApiFixture api;
    QString preferencesPath;
    Preferences preferences;
    AuthState auth;
    Dialogs dialogs{nullptr};
    QList<DialogRequest> requests;
    // Answers each dialog at once with what it returns (by default: closed, no answer). Unset,
    // dialogs stay open until the test calls dialogs.finish().
    std::function<QVariant(const DialogRequest&)> answer = [](const DialogRequest&) {
        return QVariant();
    };
};
