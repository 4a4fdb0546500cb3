/*
 * Runs one voice message at a time as a state machine over a backend that is made on the first
 * load() or toggle(). Calls from outside pass through open(), which sets the source and Loading
 * and then hands the file to the backend. The backend reports each change through its listener to
 * follow(), which turns a snapshot into state and position. Whether a loaded file starts by itself
 * hangs on m_wantPlay, and the setters emit their signals only on a real change.
 */
#include "voice_player.h"

#include "sound_module.h"

#include <QLoggingCategory>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcVoice, "kovalinth.app", QtWarningMsg)

std::unique_ptr<VoiceBackend> backendFromModule() {
    const auto create = reinterpret_cast<CreateVoiceBackend>(
        sound_module::resolve(sound_module::defaultPaths(), kCreateVoiceBackendSymbol));
    return std::unique_ptr<VoiceBackend>(create ? create() : nullptr);
}

}  // namespace

VoicePlayer::VoicePlayer(QObject* parent) : VoicePlayer(backendFromModule, parent) {}

VoicePlayer::VoicePlayer(BackendFactory factory, QObject* parent)
    : QObject(parent), m_factory(std::move(factory)) {}

void VoicePlayer::setBackendFactory(BackendFactory factory) {
    // Ignored once a backend has been asked for, even if none came.
    if (!m_backendTried) m_factory = std::move(factory);
}

VoicePlayer::~VoicePlayer() {
    // The backend is destroyed after later members such as m_durations, so a callback during its
    // teardown would reach a half-destroyed player.
    if (m_backend) m_backend->setListener({});
}

void VoicePlayer::load(const QUrl& source) {
    // Loading the current file again is a no-op, unless it failed.
    if (source == m_source && m_state != Idle && m_state != Failed) return;
    open(source, false);
}

void VoicePlayer::toggle(const QUrl& source) {
    if (source != m_source || m_state == Idle || m_state == Failed) {
        open(source, true);
        return;
    }
    switch (m_state) {
    case Playing:
        m_wantPlay = false;
        m_backend->pause();
        break;
    case Loading:
        // The backend cannot play yet; follow() starts it when the file is ready.
        m_wantPlay = true;
        break;
    case Ready:
    case Paused:
        if (!m_backend->hasOutput()) {
            fail(QStringLiteral("no sound device"));
            return;
        }
        m_backend->play();
        break;
    case Idle:
    case Failed:
        break;
    }
}

void VoicePlayer::seek(const QUrl& source, qint64 ms) {
    if (source != m_source || !m_backend) return;
    if (m_state != Ready && m_state != Playing && m_state != Paused) return;
    // With a duration of 8000, a seek to 9500 goes to 8000 and one to -5 goes to 0. While the
    // duration is unknown (0), any seek goes to 0.
    const qint64 to = std::clamp<qint64>(ms, 0, std::max<qint64>(m_duration, 0));
    m_backend->seek(to);
    setPosition(to, m_duration);
    // A file rewound to its start is ready again; moved anywhere else, it waits paused there.
    if (m_state != Playing) setState(to > 0 ? Paused : Ready);
}

void VoicePlayer::stop() {
    m_wantPlay = false;
    // The source is cleared before the backend unloads, so callbacks from that unload find it
    // empty and follow() drops them.
    if (!m_source.isEmpty()) {
        m_source.clear();
        Q_EMIT sourceChanged();
    }
    if (m_backend) m_backend->setSource({});
    setPosition(0, 0);
    setState(Idle);
}

QString VoicePlayer::clockText(qint64 ms) {
    // Part seconds are cut off, not rounded: 7999 ms shows "0:07". Negative input shows "0:00".
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    const qint64 hours = seconds / 3600;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(two(seconds / 60 % 60), two(seconds % 60));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(two(seconds % 60));
}

void VoicePlayer::open(const QUrl& source, bool play) {
    setFailed(source, false);
    if (source != m_source) {
        m_source = source;
        Q_EMIT sourceChanged();
    }
    if (!ensureBackend()) {
        fail(QStringLiteral("the audio module was not found"));
        return;
    }
    m_wantPlay = play;
    // A length learned earlier shows while the file loads again; a new file gives 0.
    setPosition(0, m_durations.value(source.toString()).toLongLong());
    // Must come before setSource(): follow() ignores callbacks while the state is Idle or Failed,
    // so an early report would be lost.
    setState(Loading);
    m_backend->setSource(source);
}

bool VoicePlayer::ensureBackend() {
    if (!m_backend && !m_backendTried) {
        // One attempt only: after a factory that gave nothing, later files fail at once without
        // another search.
        m_backendTried = true;
        m_backend = m_factory ? m_factory() : nullptr;
        if (m_backend) m_backend->setListener([this] { follow(); });
    }
    return m_backend != nullptr;
}

void VoicePlayer::follow() {
    // A failure stays until the attendant tries again (open() leaves Failed first).
    if (m_source.isEmpty() || m_state == Failed || m_state == Idle) return;
    const VoiceBackend::Snapshot s = m_backend->snapshot();
    switch (s.media) {
    case VoiceBackend::Media::None:
        // Between two files.
        return;
    case VoiceBackend::Media::Failed:
        fail(s.error);
        return;
    case VoiceBackend::Media::Loading:
        setState(Loading);
        break;
    case VoiceBackend::Media::Ended:
        // A finished file goes back to position 0 and Ready, so the next toggle() plays it again.
        m_wantPlay = false;
        setPosition(0, s.duration);
        setState(Ready);
        return;
    case VoiceBackend::Media::Ready:
        if (s.playing) {
            setState(Playing);
        } else if (m_wantPlay) {
            // Cleared before play(), which may call back into follow() before it returns; a flag
            // still set would start playback a second time.
            m_wantPlay = false;
            if (!m_backend->hasOutput()) {
                fail(QStringLiteral("no sound device"));
                return;
            }
            // Its state changes come back here.
            m_backend->play();
            return;
        } else {
            // Loaded and not playing: a position past 0 means paused part-way.
            setState(s.position > 0 ? Paused : Ready);
        }
        break;
    }
    setPosition(s.position, s.duration);
}

void VoicePlayer::fail(const QString& why) {
    qCWarning(lcVoice) << "a voice message could not be played:" << why;
    m_wantPlay = false;
    setFailed(m_source, true);
    setState(Failed);
}

void VoicePlayer::setState(State state) {
    if (m_state == state) return;
    m_state = state;
    Q_EMIT stateChanged();
}

void VoicePlayer::setPosition(qint64 position, qint64 duration) {
    if (position != m_position || duration != m_duration) {
        m_position = position;
        m_duration = duration;
        Q_EMIT positionChanged();
    }
    const QString key = m_source.toString();
    // An unknown duration (0) never replaces a length already learned, and the empty source left
    // by stop() is not recorded.
    if (duration > 0 && !key.isEmpty() && m_durations.value(key).toLongLong() != duration) {
        m_durations.insert(key, duration);
        Q_EMIT durationsChanged();
    }
}

void VoicePlayer::setFailed(const QUrl& source, bool failed) {
    const QString key = source.toString();
    // Returns when the list already agrees, so a source is listed at most once.
    if (key.isEmpty() || m_failedSources.contains(key) == failed) return;
    if (failed)
        m_failedSources.append(key);
    else
        m_failedSources.removeAll(key);
    Q_EMIT failedSourcesChanged();
}
