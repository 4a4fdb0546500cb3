/*
 * Plays the notification chime through one effect object, made on the first play() and reused by
 * later ones. Source and module paths are read at that moment, so setting them afterwards has no
 * effect.
 */
#include "notification_sound.h"

#include "sound_module.h"

#include <QLoggingCategory>
#include <QMetaObject>

namespace {

Q_LOGGING_CATEGORY(lcSound, "kovalinth.app", QtWarningMsg)

using CreateChime = QObject* (*)(const QUrl*);

}  // namespace

NotificationSound::NotificationSound(QObject* parent) : QObject(parent) {}

NotificationSound::~NotificationSound() = default;

QUrl NotificationSound::defaultSource() {
    return QUrl(QStringLiteral("qrc:/qt-project.org/imports/Kovalinth/assets/sounds/notification.wav"));
}

QStringList NotificationSound::defaultModulePaths() {
    return sound_module::defaultPaths();
}

bool NotificationSound::makeEffect() {
    if (m_tried) return m_effect != nullptr;
    // Set before the lookup, so a missing module is searched for and logged once, not at every
    // notification.
    m_tried = true;
    const auto create = reinterpret_cast<CreateChime>(
        sound_module::resolve(m_modulePaths, "kovalinth_create_chime"));
    if (!create) {
        qCWarning(lcSound) << "the audio module was not found; notifications play no sound";
        return false;
    }
    // The effect has no parent: this pointer owns it.
    m_effect.reset(create(&m_source));
    return m_effect != nullptr;
}

void NotificationSound::play() {
    if (!makeEffect()) return;
    // A sound still loading plays once it is ready: QSoundEffect keeps the request.
    QMetaObject::invokeMethod(m_effect.get(), "play");
}
