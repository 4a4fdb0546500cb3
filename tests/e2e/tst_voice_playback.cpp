// The voice messages' player from the real audio module (Qt Multimedia), against the demo
// server's files: its voice message loads and is ready with its length; a file that is not
// audio and a file that is not there fail, in the bubble's words. Playing, the position, a seek
// and the end need an audio output: the test gives one by taking GStreamer's automatic sink for
// a device, which plays into a silent sink on a machine without sound.

#include "tst_devserver_harness.h"
#include "voice_player.h"
#include "voice_with_output.h"

#include <QGuiApplication>
#include <QSignalSpy>

#include <memory>

namespace {

constexpr qint64 kShowcase = 1;

std::unique_ptr<VoiceBackend> moduleBackend() {
    return voiceBackendFrom(QStringLiteral(KOVALINTH_AUDIO_MODULE_PATH));
}

bool waitForState(VoicePlayer& player, VoicePlayer::State state, int ms = 15000) {
    return QTest::qWaitFor([&] { return player.state() == state; }, ms);
}

}  // namespace

class TestVoicePlayback : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServer> server_;
    QUrl voice_;
    QUrl document_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(moduleBackend() != nullptr, "the audio module did not open");
        server_ = std::make_unique<DevServer>();
        QVERIFY2(server_->start(), qPrintable(server_->error));
        Http http(server_->origin);
        QCOMPARE(http.login().status, 200);
        const QJsonArray messages =
            http.get(QStringLiteral("/api/tickets/%1/messages").arg(kShowcase)).array();
        for (const auto& v : messages) {
            const QJsonObject m = v.toObject();
            const QString type = m.value("media_type").toString();
            const QUrl address(server_->origin + m.value("media_url").toString());
            if (type == "audio") voice_ = address;
            if (type == "document") document_ = address;
        }
        QVERIFY(voice_.isValid() && !voice_.path().isEmpty());
        QVERIFY(document_.isValid() && !document_.path().isEmpty());
    }

    void voiceMessageLoadsReady() {
        VoicePlayer player(moduleBackend);
        QSignalSpy states(&player, &VoicePlayer::stateChanged);
        player.load(voice_);
        QCOMPARE(player.state(), VoicePlayer::Loading);
        QVERIFY(waitForState(player, VoicePlayer::Ready));
        // The length may follow the "loaded" news a moment later. The demo server's voice
        // message is a tone of a second and a half.
        QVERIFY(QTest::qWaitFor([&] { return player.duration() > 0; }, 10000));
        QVERIFY2(qAbs(player.duration() - 1500) < 100, qPrintable(QString::number(player.duration())));
        QCOMPARE(player.durations().value(voice_.toString()).toLongLong(), player.duration());
        QVERIFY(player.failedSources().isEmpty());
    }

    void unplayableFilesFail_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("a PDF") << "document";
        QTest::newRow("a missing file") << "missing";
    }
    void unplayableFilesFail() {
        QFETCH(QString, which);
        const QUrl file = which == "document"
                              ? document_
                              : QUrl(server_->origin + "/media/00000000000000000000000000000000.ogg");
        VoicePlayer player(moduleBackend);
        player.load(file);
        QVERIFY(waitForState(player, VoicePlayer::Failed));
        QCOMPARE(player.failedSources(), QStringList{file.toString()});
    }

    void playsSeeksAndEndsWithAnOutput() {
        VoicePlayer player(
            [] { return VoiceBackendWithOutput::from(QStringLiteral(KOVALINTH_AUDIO_MODULE_PATH)); });
        player.toggle(voice_);
        QVERIFY(waitForState(player, VoicePlayer::Playing));
        QVERIFY(QTest::qWaitFor([&] { return player.position() > 200; }, 10000));

        player.toggle(voice_);
        QVERIFY(waitForState(player, VoicePlayer::Paused));
        const qint64 pausedAt = player.position();
        QTest::qWait(300);
        QVERIFY(qAbs(player.position() - pausedAt) < 50);

        player.seek(voice_, 1200);
        QCOMPARE(player.position(), 1200);
        player.toggle(voice_);
        QVERIFY(waitForState(player, VoicePlayer::Playing));
        // The end rewinds to the start, ready again.
        QVERIFY(waitForState(player, VoicePlayer::Ready, 10000));
        QCOMPARE(player.position(), 0);

        player.stop();
        QCOMPARE(player.state(), VoicePlayer::Idle);
    }
};

QTEST_MAIN(TestVoicePlayback)
#include "tst_voice_playback.moc"
