/*
 * Mirrors four stored preferences in members that the getters read, and changes one of them at a
 * time. set() writes to the preferences first, then read() copies all four back and one changed()
 * serves the four switches. When the write throws, neither step runs, so the members keep their
 * old values.
 */
#include "notification_settings.h"

#include "detached_task.h"
#include "dialogs.h"
#include "errors.h"
#include "preferences.h"
#include "tray_icon.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSettings)

NotificationSettings::NotificationSettings(Preferences& preferences, Dialogs& dialogs,
                                           QObject* parent)
    : QObject(parent), m_preferences(preferences), m_dialogs(dialogs) {
    // Fills the members without a signal, since nothing can be connected to the object yet.
    read();
}

void NotificationSettings::read() {
    m_showNotifications = m_preferences.showNotifications();
    m_playSound = m_preferences.playSound();
    m_showMessageText = m_preferences.showMessageText();
    m_keepInTray = m_preferences.keepInTray();
}

bool NotificationSettings::trayAvailable() const { return TrayIcon::available(); }

void NotificationSettings::startSet(Switch which, bool value) {
    startDetached(set(which, value), lcSettings(), "notification setting");
}

QCoro::Task<> NotificationSettings::set(Switch which, bool value) {
    std::optional<QString> failure;
    try {
        switch (which) {
            case Switch::ShowNotifications:
                m_preferences.setShowNotifications(value);
                break;
            case Switch::PlaySound:
                m_preferences.setPlaySound(value);
                break;
            case Switch::ShowMessageText:
                m_preferences.setShowMessageText(value);
                break;
            case Switch::KeepInTray:
                m_preferences.setKeepInTray(value);
                break;
        }
    } catch (const std::exception& error) {
        // Only the text is taken here; the dialog waits until after the handler because co_await
        // is not allowed inside a catch block.
        failure = errorMessage(error);
    }
    if (!failure) {
        // The members are refreshed before the signal, so bindings that read them on changed() get
        // the new value.
        read();
        Q_EMIT changed();
        co_return;
    }
    QString title = tr("Configuração não alterada");
    co_await m_dialogs.showAppErrorDialog(std::move(*failure), std::move(title));
}
