// Beside the window: the tray icon's badge, menu and tooltip; the window hidden rather than
// closed when the attendant keeps the program in the tray (and only where a tray exists); the
// tray made after the first frame; the bundled chime decoding, and a missing one failing
// quietly.

#include "app_icon.h"
#include "badged_icon.h"
#include "desktop_presence.h"
#include "notification_sound.h"
#include "preferences.h"
#include "tray_icon.h"
#include "tray_notifier.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>

namespace {

QIcon plainSquare() {
    QPixmap pixmap(64, 64);
    pixmap.fill(QColor(0x20, 0x60, 0xa0));
    return QIcon(pixmap);
}

QImage drawn(const QIcon& icon, int side) {
    return icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool isBadgeRed(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90; }

}  // namespace

class TestDesktopPresence : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void badgeText_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("negative") << -2 << QString();
        QTest::newRow("one") << 1 << QStringLiteral("1");
        QTest::newRow("two digits") << 99 << QStringLiteral("99");
        QTest::newRow("over two digits") << 100 << QStringLiteral("99+");
    }
    void badgeText() {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(::badgeText(count), text);
    }

    // At 0 the icon is the program's own; with a count, a red badge sits in the lower right
    // corner at every size and the rest of the icon is untouched.
    void badgeIsDrawnInTheCornerAtEverySize() {
        const QIcon base = plainSquare();
        QCOMPARE(drawn(badgedIcon(base, 0), 32), drawn(base, 32));
        for (const int side : {16, 22, 32, 64}) {
            const QImage image = drawn(badgedIcon(base, 7), side);
            QCOMPARE(image.size(), QSize(side, side));
            const QPoint badgeCentre(side - side * 3 / 10, side - side * 3 / 10);
            // The badge's middle holds its white digit; its left rim is red.
            QVERIFY2(isBadgeRed(image.pixel(side - side * 6 / 10 + 1, badgeCentre.y())),
                     qPrintable(QStringLiteral("no badge at %1 px").arg(side)));
            QCOMPARE(image.pixel(1, 1), drawn(base, side).pixel(1, 1));
        }
    }

    void trayMenuAndTooltip() {
        TrayIcon tray;
        QSignalSpy opens(&tray, &TrayIcon::openRequested);
        QSignalSpy quits(&tray, &TrayIcon::quitRequested);
        QStringList texts;
        QList<QAction*> actions;
        for (QAction* action : tray.menu().actions()) {
            if (action->isSeparator()) continue;
            texts << action->text();
            actions << action;
        }
        QCOMPARE(texts, QStringList({QStringLiteral("Abrir Kovalinth"),
                                     QStringLiteral("Sair do Kovalinth")}));
        actions[0]->trigger();
        QCOMPARE(opens.count(), 1);
        QCOMPARE(quits.count(), 0);
        actions[1]->trigger();
        QCOMPARE(quits.count(), 1);

        QCOMPARE(tray.toolTip(), QStringLiteral("Kovalinth"));
        tray.setUnreadCount(1);
        QCOMPARE(tray.toolTip(), QStringLiteral("Kovalinth, 1 não lido"));
        tray.setUnreadCount(3);
        QCOMPARE(tray.toolTip(), QStringLiteral("Kovalinth, 3 não lidos"));
        QVERIFY(drawn(tray.icon(), 32) != drawn(applicationIcon(), 32));
        tray.setUnreadCount(0);
        QCOMPARE(tray.toolTip(), QStringLiteral("Kovalinth"));
        QCOMPARE(drawn(tray.icon(), 32), drawn(applicationIcon(), 32));
    }

    // The window hides on close only with the setting on and a tray to come back from; the tray
    // is made after the first frame, takes the count set before it, and brings the window back.
    void closingKeepsTheProgramInTheTray_data() {
        QTest::addColumn<bool>("trayExists");
        QTest::addColumn<bool>("keepInTray");
        QTest::addColumn<bool>("hiddenOnly");
        QTest::newRow("tray, setting on") << true << true << true;
        QTest::newRow("tray, setting off") << true << false << false;
        QTest::newRow("no tray, setting on") << false << true << false;
    }
    void closingKeepsTheProgramInTheTray() {
        QFETCH(bool, trayExists);
        QFETCH(bool, keepInTray);
        QFETCH(bool, hiddenOnly);
        QTemporaryDir folder;
        Preferences preferences(folder.filePath(QStringLiteral("preferences.json")));
        preferences.setKeepInTray(keepInTray);

        QQuickWindow window;
        window.resize(200, 200);
        DesktopPresence presence(window, preferences, [trayExists] { return trayExists; });
        presence.setUnreadCount(4);
        QSignalSpy created(&presence, &DesktopPresence::trayCreated);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (trayExists) {
            QTRY_COMPARE(created.count(), 1);
            QCOMPARE(presence.tray()->unreadCount(), 4);
        } else {
            QTRY_VERIFY(window.isExposed());
            QVERIFY(!presence.hasTray());
        }

        QSignalSpy destroyed(&window, &QObject::destroyed);
        window.close();
        QVERIFY(!window.isVisible());
        // A window that really closed has lost its native window; a hidden one keeps it.
        QCOMPARE(window.handle() != nullptr, hiddenOnly);
        if (!hiddenOnly) return;
        Q_EMIT presence.tray()->openRequested();
        QVERIFY(window.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // A notification chimes only when notifications and their sound are both on.
    void chimeFollowsTheSettings_data() {
        QTest::addColumn<bool>("notifications");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<bool>("chimes");
        QTest::newRow("both on") << true << true << true;
        QTest::newRow("sound off") << true << false << false;
        QTest::newRow("notifications off") << false << true << false;
    }
    void chimeFollowsTheSettings() {
        QFETCH(bool, notifications);
        QFETCH(bool, sound);
        QFETCH(bool, chimes);
        QTemporaryDir folder;
        Preferences preferences(folder.filePath(QStringLiteral("preferences.json")));
        preferences.setShowNotifications(notifications);
        preferences.setPlaySound(sound);
        QQuickWindow window;
        DesktopPresence presence(window, preferences, [] { return false; });
        presence.sound().setModulePaths({QStringLiteral(KOVALINTH_AUDIO_MODULE_PATH)});
        presence.chimeForNotification();
        QCOMPARE(presence.sound().effect() != nullptr, chimes);
    }

    // Windows' toasts: nothing before the tray exists; a click on the toast opens the ticket
    // of the last one shown, and none once it was withdrawn.
    void toastsThroughTheTray() {
        TrayNotifier notifier;
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);
        notifier.show(3, QStringLiteral("Ana"), QStringLiteral("Oi"));
        TrayIcon tray;
        Q_EMIT tray.notificationClicked();
        notifier.setTray(&tray);
        Q_EMIT tray.notificationClicked();
        QCOMPARE(activated.count(), 0);

        notifier.show(7, QStringLiteral("Bruno"), QStringLiteral("Bom dia"));
        notifier.show(9, QStringLiteral("Novo atendimento na fila"), QStringLiteral("Carla: Olá"));
        Q_EMIT tray.notificationClicked();
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated[0][0].toLongLong(), 9);

        notifier.withdraw(9);
        Q_EMIT tray.notificationClicked();
        QCOMPARE(activated.count(), 1);
    }

    // The chime's module, opened on the first play, decodes the bundled sound; a second
    // notification while it still sounds restarts it.
    void bundledChimeDecodes() {
        NotificationSound sound;
        sound.setModulePaths({QStringLiteral(KOVALINTH_AUDIO_MODULE_PATH)});
        QVERIFY(!sound.effect());
        sound.play();
        QVERIFY(sound.effect());
        QTRY_VERIFY_WITH_TIMEOUT(status(sound) != QSoundEffect::Loading &&
                                     status(sound) != QSoundEffect::Null,
                                 5000);
        QCOMPARE(status(sound), QSoundEffect::Ready);
        sound.play();
    }

    void missingSoundOrModuleFailsQuietly() {
        NotificationSound missingSound;
        missingSound.setModulePaths({QStringLiteral(KOVALINTH_AUDIO_MODULE_PATH)});
        missingSound.setSource(QUrl(QStringLiteral("qrc:/no/such/sound.wav")));
        missingSound.play();
        QTRY_COMPARE_WITH_TIMEOUT(status(missingSound), QSoundEffect::Error, 5000);
        missingSound.play();

        NotificationSound missingModule;
        missingModule.setModulePaths({QStringLiteral("/no/such/kovalinth_audio.so")});
        missingModule.play();
        missingModule.play();
        QVERIFY(!missingModule.effect());
    }

private:
    static QSoundEffect::Status status(const NotificationSound& sound) {
        return sound.effect()->property("status").value<QSoundEffect::Status>();
    }
};

QTEST_MAIN(TestDesktopPresence)
#include "tst_desktop_presence.moc"
