#pragma once
// Qt's own Brazilian Portuguese texts: the buttons of standard dialogs, the file dialog, the
// messages of Qt Quick. The program's own texts are written in Portuguese already; these are the
// ones Qt brings.

#include <QStringList>

class QCoreApplication;

// Where Qt's catalogues are looked for, in order: Qt's translations folder, then "translations"
// beside the executable (where windeployqt puts them on Windows).
[[nodiscard]] QStringList translationFolders();

// Installs Qt's Brazilian Portuguese catalogues on `app`, each from the first folder that has it:
// qtbase (or the merged "qt" catalogue that windeployqt writes) and qtdeclarative. Returns false
// when no folder has the qtbase texts; Qt's texts then stay English and nothing fails.
bool installTranslations(QCoreApplication& app);
bool installTranslations(QCoreApplication& app, const QStringList& folders);
