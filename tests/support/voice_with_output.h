#pragma once
// The audio module's voice player for tests and screenshots, opened from a path the build names,
// and the same player told that a sound device is there: GStreamer's automatic sink then plays
// into a silent one on a machine without sound, so playing, the position and the end can be
// driven and drawn anywhere.

#include "sound_module.h"
#include "voice_backend.h"

#include <memory>

inline std::unique_ptr<VoiceBackend> voiceBackendFrom(const QString& modulePath) {
    const auto create = reinterpret_cast<CreateVoiceBackend>(
        sound_module::resolve({modulePath}, kCreateVoiceBackendSymbol));
    return std::unique_ptr<VoiceBackend>(create ? create() : nullptr);
}

class VoiceBackendWithOutput final : public VoiceBackend {
public:
    explicit VoiceBackendWithOutput(std::unique_ptr<VoiceBackend> inner) : m_inner(std::move(inner)) {
        m_inner->setListener([this] { changed(); });
    }
    void setSource(const QUrl& source) override { m_inner->setSource(source); }
    void play() override { m_inner->play(); }
    void pause() override { m_inner->pause(); }
    void seek(qint64 ms) override { m_inner->seek(ms); }
    [[nodiscard]] Snapshot snapshot() const override { return m_inner->snapshot(); }
    [[nodiscard]] bool hasOutput() const override { return true; }

    // The module's player with an output; null when the module does not open.
    static std::unique_ptr<VoiceBackend> from(const QString& modulePath) {
        auto inner = voiceBackendFrom(modulePath);
        if (!inner) return nullptr;
        return std::make_unique<VoiceBackendWithOutput>(std::move(inner));
    }

private:
    std::unique_ptr<VoiceBackend> m_inner;
};
