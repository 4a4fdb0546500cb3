#pragma once
// The whole program's object graph with every folder in a temporary one, optionally with the
// root view loaded offscreen. No test touches the real home, keychain or autostart folder.

#include "app_context.h"
#include "auth_state.h"
#include "desktop_notifier.h"
#include "dialogs.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class AppFixture {
public:
    // `origin` is the server the client talks to; the default has nothing listening.
    // `keepTokensIn` keeps the session across fixtures (a restart); default: a fresh folder.
    explicit AppFixture(const QString& origin = QStringLiteral("http://127.0.0.1:9"),
                        const QString& keepTokensIn = {})
        : m_tokenFolder(keepTokensIn.isEmpty() ? m_dir.filePath(QStringLiteral("token"))
                                               : keepTokensIn) {
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
        AppOptions options;
        options.origin = *ServerOrigin::parse(origin);
        options.preferencesPath = preferencesPath();
        options.tokenFolder = tokenFolder();
        options.executablePath = m_dir.filePath(QStringLiteral("bin/kovalinth"));
        // Never the desktop's notifications from a test; and no polls of the watch among the
        // requests a suite scripts and counts (a suite of the watch starts it itself).
        options.notifier = [] { return std::make_unique<SilentNotifier>(); };
        options.watchTickets = false;
        m_context = std::make_unique<AppContext>(options);
    }

    [[nodiscard]] QString preferencesPath() const {
        return m_dir.filePath(QStringLiteral("config/kovalinth/preferences.json"));
    }
    [[nodiscard]] const QString& tokenFolder() const { return m_tokenFolder; }
    AppContext& context() { return *m_context; }
    AuthState& auth() { return m_context->auth(); }
    Dialogs& dialogs() { return m_context->dialogs(); }

    // Loads the root view; returns its window once it has drawn a frame.
    QQuickWindow* loadRoot() {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->load(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Kovalinth/KovalinthApp.qml")));
        if (m_engine->rootObjects().isEmpty()) return nullptr;
        auto* window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
        if (window && !QTest::qWaitForWindowExposed(window)) return nullptr;
        return window;
    }

    template <typename T = QQuickItem>
    T* find(const QString& objectName) {
        if (!m_engine || m_engine->rootObjects().isEmpty()) return nullptr;
        return m_engine->rootObjects().constFirst()->findChild<T*>(objectName);
    }

private:
    QTemporaryDir m_dir;
    QString m_tokenFolder;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};
