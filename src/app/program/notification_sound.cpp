#include "notification_sound.h"

#include <QSoundEffect>

NotificationSound::NotificationSound(QObject* parent) : QObject(parent) {}

NotificationSound::~NotificationSound() = default;

QUrl NotificationSound::defaultSource() {
    return QUrl(QStringLiteral("qrc:/qt-project.org/imports/Kovalinth/assets/sounds/notification.wav"));
}

void NotificationSound::play() {
    if (!m_effect) {
        m_effect = std::make_unique<QSoundEffect>();
        // Calm: beside a call or music, not over it.
        m_effect->setVolume(0.6f);
        m_effect->setSource(m_source);
    }
    // A sound still loading plays once it is ready: QSoundEffect keeps the request.
    m_effect->play();
}
