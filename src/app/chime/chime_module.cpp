// The notification chime's player, in a module of its own: the program opens it on the first
// notification that wants a sound, so Qt Multimedia and the audio libraries behind it (some
// fifteen) are not loaded, relocated and initialised at every start for a sound that may never
// play.

#include <QSoundEffect>
#include <QUrl>

extern "C" Q_DECL_EXPORT QObject* kovalinth_create_chime(const QUrl* source) {
    auto* effect = new QSoundEffect;
    // Calm: beside a call or music, not over it.
    effect->setVolume(0.6f);
    effect->setSource(*source);
    return effect;
}
