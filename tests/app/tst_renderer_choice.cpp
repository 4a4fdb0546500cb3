// Which renderer the windows get: the software one only where no graphics device exists and the
// user named no renderer.

#include "renderer_choice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each row is turned into a temporary device folder and a hand-built environment, and the answer
// of softwareRendererSuits for the two is compared with the row's, so the devices and variables of
// the machine running the test stay out of it.
class TestRendererChoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void softwareOnlyWithoutDevicesOrChoice_data() {
        QTest::addColumn<QStringList>("devices");  // entries of the device folder; "-": none
        QTest::addColumn<QString>("chosen");      // a variable the user set, "" for none
        QTest::addColumn<bool>("software");
        QTest::newRow("no device folder") << QStringList{"-"} << QString() << true;
        QTest::newRow("empty device folder") << QStringList{} << QString() << true;
        QTest::newRow("a render node") << QStringList{"renderD128"} << QString() << false;
        QTest::newRow("a card alone") << QStringList{"card0"} << QString() << false;
        QTest::newRow("user chose a backend")
            << QStringList{"-"} << QStringLiteral("QT_QUICK_BACKEND") << false;
        QTest::newRow("user chose a graphics api")
            << QStringList{"-"} << QStringLiteral("QSG_RHI_BACKEND") << false;
    }
    void softwareOnlyWithoutDevicesOrChoice() {
        QFETCH(QStringList, devices);
        QFETCH(QString, chosen);
        QFETCH(bool, software);
        QTemporaryDir dir;
        QString folder = dir.filePath(QStringLiteral("dri"));
        // With "-" the folder is never made and its path leads nowhere; an empty list still makes
        // it, with nothing inside.
        if (devices != QStringList{QStringLiteral("-")}) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dri")));
            for (const QString& name : devices) {
                // An empty ordinary file stands in for a device node, so the test needs no
                // graphics hardware.
                QFile node(folder + QLatin1Char('/') + name);
                QVERIFY(node.open(QIODevice::WriteOnly));
            }
        }
        // Starts empty, not as a copy of the process environment; HOME alone must not count as a
        // choice of renderer.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), dir.path());
        if (!chosen.isEmpty()) environment.insert(chosen, QStringLiteral("opengl"));
        QCOMPARE(softwareRendererSuits(folder, environment), software);
    }
};

QTEST_GUILESS_MAIN(TestRendererChoice)
#include "tst_renderer_choice.moc"
