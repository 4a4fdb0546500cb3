#pragma once
// Finds the program's audio module (audio_module.cpp, built as `kovalinth_audio`) and the
// factories in it. The module stays loaded for the program's life once opened: the objects it
// makes run its code.

#include <QFunctionPointer>
#include <QStringList>

namespace sound_module {

// Beside the program (build trees, Windows), then in the installed program's library folder.
[[nodiscard]] QStringList defaultPaths();

// `symbol` in the first module of `paths` that opens and has it; null when none does.
[[nodiscard]] QFunctionPointer resolve(const QStringList& paths, const char* symbol);

}  // namespace sound_module
