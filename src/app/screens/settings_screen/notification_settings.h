#pragma once
// NotificationSettings: the "Notificações" switches of the settings screen ("Mostrar
// notificações", "Tocar som", "Mostrar o texto da mensagem", and "Manter na bandeja ao fechar"
// where the desktop has a tray), read from and written to the preferences. A switch moves only once its value is stored; a failed write keeps the old value
// and shows "Configuração não alterada".

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class Dialogs;
class Preferences;

class NotificationSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by SettingsScreenState.notifications")
    Q_PROPERTY(bool showNotifications READ showNotifications NOTIFY changed)
    Q_PROPERTY(bool playSound READ playSound NOTIFY changed)
    Q_PROPERTY(bool showMessageText READ showMessageText NOTIFY changed)
    Q_PROPERTY(bool keepInTray READ keepInTray NOTIFY changed)
    // Whether the desktop shows tray icons: the tray switch is offered only then.
    Q_PROPERTY(bool trayAvailable READ trayAvailable CONSTANT)
public:
    enum class Switch { ShowNotifications, PlaySound, ShowMessageText, KeepInTray };
    Q_ENUM(Switch)

    NotificationSettings(Preferences& preferences, Dialogs& dialogs, QObject* parent = nullptr);

    [[nodiscard]] bool showNotifications() const { return m_showNotifications; }
    [[nodiscard]] bool playSound() const { return m_playSound; }
    [[nodiscard]] bool showMessageText() const { return m_showMessageText; }
    [[nodiscard]] bool keepInTray() const { return m_keepInTray; }
    [[nodiscard]] bool trayAvailable() const;

    // Stores `value` for the switch. Never throws.
    QCoro::Task<> set(Switch which, bool value);
    Q_INVOKABLE void startSet(NotificationSettings::Switch which, bool value);

Q_SIGNALS:
    void changed();

private:
    void read();

    Preferences& m_preferences;
    Dialogs& m_dialogs;
    bool m_showNotifications = true;
    bool m_playSound = true;
    bool m_showMessageText = true;
    bool m_keepInTray = false;
};
