#pragma once
// The player behind the voice messages, as the program sees it. The audio module
// (audio_module.cpp) implements it over Qt Multimedia; the program itself holds no link to Qt
// Multimedia, so the audio stack is loaded on the first play, not at every start. Plain virtual
// calls and a callback, no signals: both sides compile this header, and neither needs the
// other's meta-objects.

#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

class VoiceBackend {
public:
    enum class Media { None, Loading, Ready, Ended, Failed };
    struct Snapshot {
        Media media = Media::None;
        bool playing = false;
        qint64 position = 0;  // ms
        qint64 duration = 0;  // ms; 0 while unknown
        QString error;        // the media library's words, for the log
    };

    VoiceBackend() = default;
    VoiceBackend(const VoiceBackend&) = delete;
    VoiceBackend& operator=(const VoiceBackend&) = delete;
    virtual ~VoiceBackend() = default;

    // Called after anything in the snapshot changed.
    void setListener(std::function<void()> listener) { m_listener = std::move(listener); }

    // Starts loading a file; an empty address unloads (and stops) the current one.
    virtual void setSource(const QUrl& source) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 ms) = 0;
    [[nodiscard]] virtual Snapshot snapshot() const = 0;
    // Whether the machine has a sound device to play into.
    [[nodiscard]] virtual bool hasOutput() const = 0;

protected:
    void changed() const {
        if (m_listener) m_listener();
    }

private:
    std::function<void()> m_listener;
};

// The module's factory, by this name.
using CreateVoiceBackend = VoiceBackend* (*)();
inline constexpr const char* kCreateVoiceBackendSymbol = "kovalinth_create_voice_backend";
