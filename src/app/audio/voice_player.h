#pragma once
// VoicePlayer: the conversation's one player for voice messages. A voice message's bubble asks
// it to play its file; starting another file stops the one playing, and the conversation stops
// it when it leaves the screen. The bubbles draw from what is here: the file now loaded
// (`source`), its `state`, `position` and `duration`, the length of every file played so far
// (`durations`), and the files that could not be played (`failedSources`).
//
// The player itself comes from the audio module, opened on the first play (a test hands in a
// factory of its own). No module, a file the media library cannot play, or a machine without a
// sound device: the file's bubble says it could not be played, and nothing else fails.

#include "voice_backend.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class VoicePlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The conversation's state owns its player.")
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(qint64 position READ position NOTIFY positionChanged)
    Q_PROPERTY(qint64 duration READ duration NOTIFY positionChanged)
    Q_PROPERTY(QVariantMap durations READ durations NOTIFY durationsChanged)
    Q_PROPERTY(QStringList failedSources READ failedSources NOTIFY failedSourcesChanged)

public:
    enum State { Idle, Loading, Ready, Playing, Paused, Failed };
    Q_ENUM(State)

    using BackendFactory = std::function<std::unique_ptr<VoiceBackend>()>;

    // The player from the audio module.
    explicit VoicePlayer(QObject* parent = nullptr);
    explicit VoicePlayer(BackendFactory factory, QObject* parent = nullptr);
    ~VoicePlayer() override;

    // Another player in place of the module's; taken before the first file only (tests).
    void setBackendFactory(BackendFactory factory);

    [[nodiscard]] QUrl source() const { return m_source; }
    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] qint64 position() const { return m_position; }
    [[nodiscard]] qint64 duration() const { return m_duration; }
    [[nodiscard]] QVariantMap durations() const { return m_durations; }
    [[nodiscard]] QStringList failedSources() const { return m_failedSources; }

    // Loads the file without playing it (Loading, then Ready or Failed).
    Q_INVOKABLE void load(const QUrl& source);
    // Plays the file, stopping any other; pauses it while it plays; tries a failed file again.
    Q_INVOKABLE void toggle(const QUrl& source);
    // Moves within the file now loaded; ignored for any other.
    Q_INVOKABLE void seek(const QUrl& source, qint64 ms);
    // Stops and unloads: the conversation left the screen or changed tickets.
    Q_INVOKABLE void stop();

    // "0:07", "12:03", "1:02:03".
    Q_INVOKABLE static QString clockText(qint64 ms);

Q_SIGNALS:
    void sourceChanged();
    void stateChanged();
    void positionChanged();
    void durationsChanged();
    void failedSourcesChanged();

private:
    void open(const QUrl& source, bool play);
    bool ensureBackend();
    // Takes the backend's snapshot and decides the state from it.
    void follow();
    void fail(const QString& why);
    void setState(State state);
    void setPosition(qint64 position, qint64 duration);
    void setFailed(const QUrl& source, bool failed);

    BackendFactory m_factory;
    std::unique_ptr<VoiceBackend> m_backend;
    bool m_backendTried = false;
    QUrl m_source;
    State m_state = Idle;
    // Play as soon as the file is ready (a toggle); false for load().
    bool m_wantPlay = false;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    QVariantMap m_durations;
    QStringList m_failedSources;
};
