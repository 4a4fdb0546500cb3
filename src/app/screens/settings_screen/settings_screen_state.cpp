#include "settings_screen_state.h"

#include "api_service.h"
#include "app_context.h"
#include "auth_state.h"
#include "dialogs.h"
#include "detached_task.h"
#include "errors.h"
#include "failure_text.h"
#include "preferences.h"
#include "quick_replies/quick_reply_book.h"
#include "startup_entry.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcSettings, "kovalinth.settings", QtWarningMsg)

SettingsScreenState::SettingsScreenState(QObject* parent)
    : SettingsScreenState(*AuthState::instance(), *Dialogs::instance(),
                          AppContext::current()->preferences(),
                          AppContext::current()->startupEntry(), parent) {}

SettingsScreenState::SettingsScreenState(AuthState& auth, Dialogs& dialogs,
                                         Preferences& preferences, StartupEntry& startupEntry,
                                         QObject* parent)
    : QObject(parent), m_auth(auth), m_dialogs(dialogs), m_preferences(preferences),
      m_startupEntry(startupEntry),
      // The theme needs no waiting: the row of the theme in use is selected from the start, so
      // choosing another one while the server is still answering always takes effect.
      m_selectedTheme(storedOrCurrentTheme()),
      m_notifications(preferences, dialogs),
      m_quickReplies(QuickReplyBook::instance(), dialogs) {}

QString SettingsScreenState::startupTitle() {
#ifdef Q_OS_WIN
    return tr("Iniciar com o Windows");
#else
    return tr("Iniciar com o sistema");
#endif
}

QString SettingsScreenState::connectionsTitle() const {
    return tr("Conexões (%1)").arg(m_connections.size());
}

QStringList SettingsScreenState::connectionLines() const {
    if (m_connections.isEmpty()) return {tr("Nenhuma conexão disponível")};
    QStringList lines;
    lines.reserve(m_connections.size());
    for (const Connection& connection : m_connections) {
        lines << (connection.is_imported
                      ? tr("%1 · %2 · Instância importada").arg(connection.name, connection.status)
                      : tr("%1 · %2").arg(connection.name, connection.status));
    }
    return lines;
}

QString SettingsScreenState::sectorsTitle() const {
    return tr("Filas e setores (%1)").arg(m_sectors.size());
}

QString SettingsScreenState::sectorsText() const {
    if (m_sectors.isEmpty()) return tr("Nenhum setor disponível");
    QStringList names;
    names.reserve(m_sectors.size());
    for (const Sector& sector : m_sectors) names << sector.name;
    return names.join(QStringLiteral(" · "));
}

QString SettingsScreenState::serverAddress() const { return m_auth.apiBase(); }

QString SettingsScreenState::version() { return QStringLiteral(KOVALINTH_VERSION); }

bool SettingsScreenState::readStartupChoice() {
    if (const std::optional<bool> stored = m_preferences.startWithSystem()) return *stored;
    try {
        return m_startupEntry.inForce();
    } catch (const std::exception& error) {
        qCInfo(lcSettings).noquote() << "start-up entry not readable:" << errorMessage(error);
        // The entry cannot be read (a key that does not exist yet): start-up writes it unless
        // the attendant turned it off, so "on" is the better guess.
        return true;
    }
}

QString SettingsScreenState::storedOrCurrentTheme() {
    return m_preferences.theme().value_or(m_auth.theme());
}

void SettingsScreenState::setStartWithSystem(bool value) {
    if (value == m_startWithSystem) return;
    m_startWithSystem = value;
    Q_EMIT startWithSystemChanged();
}

void SettingsScreenState::setSelectedTheme(const QString& code) {
    if (code == m_selectedTheme) return;
    m_selectedTheme = code;
    Q_EMIT selectedThemeChanged();
}

void SettingsScreenState::startLoad() { startDetached(load(), lcSettings(), "settings load"); }

QCoro::Task<> SettingsScreenState::load() {
    QPointer<SettingsScreenState> self(this);
    const bool startWithSystem = readStartupChoice();

    // Both requests leave now; the lists are replaced only when both answered. A failure keeps
    // the page quiet (the lists say there is nothing) and leaves a line in the log.
    auto connectionsTask = m_auth.api().connections();
    auto sectorsTask = m_auth.api().sectors();
    QList<Connection> connections;
    QList<Sector> sectors;
    const std::optional<QString> connectionsFailure =
        co_await failureOf(std::move(connectionsTask), connections);
    const std::optional<QString> sectorsFailure = co_await failureOf(std::move(sectorsTask), sectors);
    if (!self) co_return;

    if (!connectionsFailure && !sectorsFailure) {
        m_connections = std::move(connections);
        m_sectors = std::move(sectors);
        Q_EMIT companyChanged();
    } else {
        qCInfo(lcSettings).noquote()
            << "company block not loaded:"
            << (connectionsFailure ? *connectionsFailure : *sectorsFailure);
    }
    setStartWithSystem(startWithSystem);
    setSelectedTheme(storedOrCurrentTheme());
    m_loading = false;
    Q_EMIT loadingChanged();
}

void SettingsScreenState::startToggleStartup(bool value) {
    startDetached(toggleStartup(value), lcSettings(), "start-up toggle");
}

QCoro::Task<> SettingsScreenState::toggleStartup(bool value) {
    QString failure;
    bool failed = false;
    try {
        if (value)
            m_startupEntry.write();
        else
            m_startupEntry.remove();
        m_preferences.setStartWithSystem(value);
    } catch (const std::exception& error) {
        failed = true;
        failure = errorMessage(error);
    } catch (...) {
        failed = true;
    }
    if (!failed) {
        setStartWithSystem(value);
        co_return;
    }
    // The switch keeps showing the old value: nothing above changed m_startWithSystem.
    QString title = tr("Inicialização não alterada");
    co_await m_dialogs.showAppErrorDialog(std::move(failure), std::move(title));
}

void SettingsScreenState::startSetTheme(const QString& code) {
    startDetached(setTheme(code), lcSettings(), "theme choice");
}

QCoro::Task<> SettingsScreenState::setTheme(QString code) {
    if (code == m_selectedTheme) co_return;
    QPointer<SettingsScreenState> self(this);
    // AuthState stores the code, then repaints the whole window; a failed write changes nothing.
    auto choosing = m_auth.setTheme(code);
    std::optional<QString> failure = co_await failureOf(std::move(choosing));
    if (!self) co_return;
    if (failure) {
        // The row and the window keep the theme in use.
        QString title = tr("Tema não alterado");
        co_await m_dialogs.showAppErrorDialog(std::move(*failure), std::move(title));
        co_return;
    }
    setSelectedTheme(code);
}
