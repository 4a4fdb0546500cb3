#pragma once
// The short chime that comes with a notification (assets/sounds, made by
// tools/make_notification_sound.py). It plays through a QSoundEffect made by the audio module
// (audio_module.cpp), which is opened on the first play: the audio stack is not loaded at
// start-up. A missing module, a missing sound or a machine without a sound device plays nothing
// and fails nothing.

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class NotificationSound : public QObject {
    Q_OBJECT

public:
    explicit NotificationSound(QObject* parent = nullptr);
    ~NotificationSound() override;

    // The bundled chime.
    [[nodiscard]] static QUrl defaultSource();
    // Where the chime module is looked for: beside the program (build trees, Windows), then in
    // the installed program's library folder.
    [[nodiscard]] static QStringList defaultModulePaths();

    // Tests point these elsewhere (a missing sound or module must not fail either).
    void setSource(const QUrl& source) { m_source = source; }
    void setModulePaths(QStringList paths) { m_modulePaths = std::move(paths); }

    // Starts the chime, or restarts it when it is still playing.
    void play();
    // The QSoundEffect behind play(), once made; null before, and when the module is missing.
    [[nodiscard]] QObject* effect() const { return m_effect.get(); }

private:
    bool makeEffect();

    QUrl m_source = defaultSource();
    QStringList m_modulePaths = defaultModulePaths();
    bool m_tried = false;
    std::unique_ptr<QObject> m_effect;
};
