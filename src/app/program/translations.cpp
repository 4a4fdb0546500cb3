#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Loads the first of `names` found in the first folder that has one, and installs it.
bool installFirst(QCoreApplication& app, const QStringList& names, const QStringList& folders) {
    const QLocale brazilianPortuguese(QLocale::Portuguese, QLocale::Brazil);
    for (const QString& folder : folders) {
        for (const QString& name : names) {
            auto* translator = new QTranslator(&app);
            if (translator->load(brazilianPortuguese, name, QStringLiteral("_"), folder) &&
                QCoreApplication::installTranslator(translator))
                return true;
            delete translator;
        }
    }
    return false;
}

}  // namespace

QStringList translationFolders() {
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
}

bool installTranslations(QCoreApplication& app) {
    return installTranslations(app, translationFolders());
}

bool installTranslations(QCoreApplication& app, const QStringList& folders) {
    // Debian's "qt" catalogue is qtbase and qtmultimedia only; windeployqt's merges every module
    // the program uses, and then no separate qtdeclarative file is deployed.
    const bool base = installFirst(app, {QStringLiteral("qtbase"), QStringLiteral("qt")}, folders);
    installFirst(app, {QStringLiteral("qtdeclarative")}, folders);
    return base;
}
