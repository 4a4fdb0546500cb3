// The program's sound, in a module of its own: the notification chime and the voice messages'
// player. The program opens it on the first sound it wants, so Qt Multimedia and the audio
// libraries behind it (some fifteen) are not loaded, relocated and initialised at every start
// for a sound that may never play.

#include "voice_backend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

namespace {

// A voice message through QMediaPlayer, its state folded into VoiceBackend's few.
class MediaPlayerBackend final : public VoiceBackend {
public:
    MediaPlayerBackend() {
        m_player.setAudioOutput(&m_output);
        const auto notify = [this] { changed(); };
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, notify);
        QObject::connect(&m_player, &QMediaPlayer::playbackStateChanged, notify);
        QObject::connect(&m_player, &QMediaPlayer::positionChanged, notify);
        QObject::connect(&m_player, &QMediaPlayer::durationChanged, notify);
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, notify);
    }

    ~MediaPlayerBackend() override {
        // No call back into a listener that may be half gone.
        setListener({});
        m_player.stop();
    }

    void setSource(const QUrl& source) override {
        m_player.stop();
        // The same address again (trying a failed file once more) loads it anew.
        if (m_player.source() == source) m_player.setSource(QUrl());
        m_player.setSource(source);
    }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void seek(qint64 ms) override { m_player.setPosition(ms); }

    [[nodiscard]] Snapshot snapshot() const override {
        Snapshot s;
        s.playing = m_player.playbackState() == QMediaPlayer::PlayingState;
        s.position = m_player.position();
        s.duration = m_player.duration();
        if (m_player.error() != QMediaPlayer::NoError) {
            s.media = Media::Failed;
            s.error = m_player.errorString();
            return s;
        }
        switch (m_player.mediaStatus()) {
        case QMediaPlayer::NoMedia: s.media = Media::None; break;
        case QMediaPlayer::LoadingMedia:
        case QMediaPlayer::StalledMedia: s.media = Media::Loading; break;
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia: s.media = Media::Ready; break;
        case QMediaPlayer::EndOfMedia: s.media = Media::Ended; break;
        case QMediaPlayer::InvalidMedia:
            s.media = Media::Failed;
            s.error = QStringLiteral("not a playable file");
            break;
        }
        return s;
    }

    [[nodiscard]] bool hasOutput() const override {
        return !QMediaDevices::audioOutputs().isEmpty();
    }

private:
    QMediaPlayer m_player;
    QAudioOutput m_output;
};

}  // namespace

extern "C" Q_DECL_EXPORT QObject* kovalinth_create_chime(const QUrl* source) {
    auto* effect = new QSoundEffect;
    // Calm: beside a call or music, not over it.
    effect->setVolume(0.6f);
    effect->setSource(*source);
    return effect;
}

extern "C" Q_DECL_EXPORT VoiceBackend* kovalinth_create_voice_backend() {
    return new MediaPlayerBackend;
}
