#pragma once
// The short chime that comes with a notification (assets/sounds, made by
// tools/make_notification_sound.py). The sound effect is made on the first play, so the audio
// stack is not loaded at start-up; a machine without a sound device plays nothing and reports
// nothing.

#include <QObject>
#include <QUrl>

#include <memory>

class QSoundEffect;

class NotificationSound : public QObject {
    Q_OBJECT

public:
    explicit NotificationSound(QObject* parent = nullptr);
    ~NotificationSound() override;

    // The bundled chime.
    [[nodiscard]] static QUrl defaultSource();
    // Tests point it elsewhere (a missing file must not fail either).
    void setSource(const QUrl& source) { m_source = source; }

    // Starts the chime, or restarts it when it is still playing.
    void play();
    // The effect behind play(), once made; null before.
    [[nodiscard]] QSoundEffect* effect() const { return m_effect.get(); }

private:
    QUrl m_source = defaultSource();
    std::unique_ptr<QSoundEffect> m_effect;
};
