/*
 * Plays the chime through an effect object created by a separately loaded module. The first play()
 * makes makeEffect() try the candidate paths in order; later calls reuse the effect, or return
 * quietly if none was made.
 */
#include "notification_sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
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
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral(KOVALINTH_CHIME_MODULE_NAME);
    return {programFolder.filePath(name),
            QDir::cleanPath(programFolder.filePath(
                QStringLiteral(KOVALINTH_CHIME_MODULE_DIR "/") + name))};
}

bool NotificationSound::makeEffect() {
    if (m_tried) return m_effect != nullptr;
    // Set before the search, so a failure is also remembered and the warning appears once.
    m_tried = true;
    for (const QString& path : std::as_const(m_modulePaths)) {
        QLibrary module(path);
        // The module stays loaded for the program's life: the effect's code lives in it.
        module.setLoadHints(QLibrary::PreventUnloadHint);
        if (!module.load()) continue;
        const auto create = reinterpret_cast<CreateChime>(module.resolve("kovalinth_create_chime"));
        // A library without the symbol is passed over, but the first one that has it settles the
        // result, even if it returns null.
        if (!create) continue;
        m_effect.reset(create(&m_source));
        return m_effect != nullptr;
    }
    qCWarning(lcSound) << "the chime module was not found; notifications play no sound";
    return false;
}

// The slot is called by name through the meta-object, which needs no link to the multimedia
// library here.
void NotificationSound::play() {
    if (!makeEffect()) return;
    // A sound still loading plays once it is ready: QSoundEffect keeps the request.
    QMetaObject::invokeMethod(m_effect.get(), "play");
}
