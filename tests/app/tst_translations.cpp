// Qt's own Brazilian Portuguese catalogues: found in Qt's folder or beside the program, and
// nothing breaks when there is none.
#include "translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

// A qtbase text and a qtdeclarative one, as the catalogues of Qt 6 translate them.
QString cancelButton() {
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}
QString quickAnchorWarning() {
    return QCoreApplication::translate("QQuickAnchors", "Cannot anchor item to self.");
}

// The test's QCoreApplication. Not qApp: with Qt Widgets in the build, qApp casts the instance to a
// QApplication, which this guiless test does not have.
QCoreApplication& app() {
    return *QCoreApplication::instance();
}

}  // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(cancelButton() == QLatin1String("Cancel")); }
    void cleanup() {
        for (QTranslator* translator : app().findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    void qtFolderFirst() {
        QVERIFY(translationFolders().size() == 2);
        QCOMPARE(translationFolders().constFirst(),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        QCOMPARE(translationFolders().constLast(),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
    }

    void loadsQtCatalogues() {
        const QString qtbase =
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pt_BR.qm");
        QVERIFY2(QFile::exists(qtbase),
                 qPrintable(qtbase + " is missing: ./run setup installs qt6-translations-l10n"));
        QVERIFY(installTranslations(app()));
        QCOMPARE(cancelButton(), QStringLiteral("Cancelar"));
        QCOMPARE(quickAnchorWarning(), QStringLiteral("Não pode ancorar item para si mesmo."));
    }

    // As windeployqt leaves them on Windows: a "translations" folder, qtbase merged into "qt".
    void loadsFromAnotherFolder() {
        QTemporaryDir empty;
        QTemporaryDir deployed;
        const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        QVERIFY(QFile::copy(qtFolder + QStringLiteral("/qtbase_pt_BR.qm"),
                            deployed.filePath(QStringLiteral("qt_pt_BR.qm"))));
        QVERIFY(installTranslations(app(), {empty.path(), deployed.path()}));
        QCOMPARE(cancelButton(), QStringLiteral("Cancelar"));
        QCOMPARE(quickAnchorWarning(), QStringLiteral("Cannot anchor item to self."));
    }

    void nothingFoundKeepsQtTexts() {
        QTemporaryDir empty;
        QVERIFY(!installTranslations(app(), {empty.path(), empty.filePath("missing")}));
        QVERIFY(!installTranslations(app(), {}));
        QCOMPARE(cancelButton(), QStringLiteral("Cancel"));
        QVERIFY(app().findChildren<QTranslator*>().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
