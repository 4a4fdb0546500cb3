/*
 * Looks up factory functions in the audio module, trying each candidate path in turn.
 */
#include "sound_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace sound_module {

QStringList defaultPaths() {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral(KOVALINTH_AUDIO_MODULE_NAME);
    // cleanPath folds the relative part: from /opt/app/bin, a folder of "../lib" gives
    // /opt/app/lib.
    return {programFolder.filePath(name),
            QDir::cleanPath(programFolder.filePath(
                QStringLiteral(KOVALINTH_AUDIO_MODULE_DIR "/") + name))};
}

QFunctionPointer resolve(const QStringList& paths, const char* symbol) {
    for (const QString& path : paths) {
        QLibrary module(path);
        // The function handed back outlives this local QLibrary, so its code must stay loaded.
        module.setLoadHints(QLibrary::PreventUnloadHint);
        if (!module.load()) continue;
        if (const QFunctionPointer found = module.resolve(symbol)) return found;
    }
    return nullptr;
}

}  // namespace sound_module
