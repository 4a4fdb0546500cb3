// VoicePlayer's decisions over a scripted player: one file at a time, play once ready, pause and
// resume, the end rewinds, failures stay with their file until tried again, and a machine without
// a sound device or without the audio module fails the file and nothing else.

#include "voice_player.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using Media = VoiceBackend::Media;

// Does what it is told at once and reports only what the test moves.
class ScriptedBackend final : public VoiceBackend {
public:
    // Starts from a fresh snapshot, so position, duration, error and the playing flag of the
    // previous file are gone. An empty URL gives None instead of Loading, and it still adds to
    // loads. changed() runs inside the call, which is why tests can check the player right after
    // it without an event loop.
    void setSource(const QUrl& url) override {
        source = url;
        now = {};
        now.media = url.isEmpty() ? Media::None : Media::Loading;
        ++loads;
        changed();
    }
    // Playing from Ended starts again at 0 and returns to Ready. While Loading, only the flag is
    // set and media stays as it is.
    void play() override {
        now.playing = true;
        if (now.media == Media::Ended) {
            now.media = Media::Ready;
            now.position = 0;
        }
        changed();
    }
    void pause() override {
        now.playing = false;
        changed();
    }
    // Stores ms unclamped, so any limit the tests see on the position comes from VoicePlayer.
    void seek(qint64 ms) override {
        now.position = ms;
        changed();
    }
    [[nodiscard]] Snapshot snapshot() const override { return now; }
    [[nodiscard]] bool hasOutput() const override { return output; }

    // Ended clears playing but leaves the position where it was, so a rewind to 0 has to come from
    // VoicePlayer. The error text stays until the next setSource().
    void become(Media media, qint64 duration = 4000) {
        now.media = media;
        now.duration = duration;
        if (media == Media::Ended) now.playing = false;
        if (media == Media::Failed) now.error = QStringLiteral("cannot decode");
        changed();
    }
    void playTo(qint64 ms) {
        now.position = ms;
        changed();
    }

    QUrl source;
    Snapshot now;
    // Read only when asked: changing it does not call changed().
    bool output = true;
    int loads = 0;
};

const QUrl kFirst(QStringLiteral("http://server/media/a.ogg"));
const QUrl kSecond(QStringLiteral("http://server/media/b.wav"));

}  // namespace

class TestVoicePlayer : public QObject {
    Q_OBJECT

    ScriptedBackend* backend_ = nullptr;
    // Owns the player. backend_ only borrows the object handed to it, so it must not be used once
    // that backend is destroyed.
    std::unique_ptr<VoicePlayer> player_;

    // backend_ is filled when VoicePlayer calls this factory, so a test has to load or toggle a
    // file before touching it.
    void makePlayer() {
        player_ = std::make_unique<VoicePlayer>([this] {
            auto made = std::make_unique<ScriptedBackend>();
            // Taken before the move below, which leaves made empty.
            backend_ = made.get();
            return std::unique_ptr<VoiceBackend>(std::move(made));
        });
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. backend_ is cleared first
    // because replacing the player would otherwise leave it pointing at the previous test's
    // backend.
    void init() {
        backend_ = nullptr;
        makePlayer();
    }

    void playsOnceReadyPausesAndResumes() {
        QSignalSpy states(player_.get(), &VoicePlayer::stateChanged);
        player_->toggle(kFirst);
        QCOMPARE(player_->source(), kFirst);
        QCOMPARE(player_->state(), VoicePlayer::Loading);
        // The request to play waits in VoicePlayer until the file is Ready; the backend has not
        // been told to play yet.
        QVERIFY(!backend_->now.playing);

        backend_->become(Media::Ready, 4000);
        QCOMPARE(player_->state(), VoicePlayer::Playing);
        QCOMPARE(player_->duration(), 4000);
        backend_->playTo(1500);
        QCOMPARE(player_->position(), 1500);

        player_->toggle(kFirst);
        QCOMPARE(player_->state(), VoicePlayer::Paused);
        player_->toggle(kFirst);
        QCOMPARE(player_->state(), VoicePlayer::Playing);
        QCOMPARE(backend_->loads, 1);

        // The end rewinds, ready to play again; the length is remembered for the bubble.
        backend_->become(Media::Ended, 4000);
        QCOMPARE(player_->state(), VoicePlayer::Ready);
        QCOMPARE(player_->position(), 0);
        QCOMPARE(player_->durations().value(kFirst.toString()).toLongLong(), 4000);
        player_->toggle(kFirst);
        QCOMPARE(player_->state(), VoicePlayer::Playing);
        QCOMPARE(backend_->loads, 1);
        // The steps above pass through six states: Loading, Playing, Paused, Playing, Ready,
        // Playing. The lower bound leaves room for extra signals.
        QVERIFY(states.count() >= 6);
    }

    void loadStopsAtReady() {
        player_->load(kFirst);
        QCOMPARE(player_->state(), VoicePlayer::Loading);
        backend_->become(Media::Ready, 2500);
        QCOMPARE(player_->state(), VoicePlayer::Ready);
        QVERIFY(!backend_->now.playing);
        QCOMPARE(player_->duration(), 2500);
    }

    void anotherFileStopsTheOnePlaying() {
        player_->toggle(kFirst);
        backend_->become(Media::Ready);
        backend_->playTo(1000);
        QCOMPARE(player_->state(), VoicePlayer::Playing);

        player_->toggle(kSecond);
        QCOMPARE(backend_->source, kSecond);
        QCOMPARE(player_->source(), kSecond);
        QCOMPARE(player_->state(), VoicePlayer::Loading);
        QCOMPARE(player_->position(), 0);
        backend_->become(Media::Ready);
        QCOMPARE(player_->state(), VoicePlayer::Playing);
    }

    // With a length of 4000, a seek to 9000 lands on 4000 and one to -5 on 0. A stopped file
    // counts as Paused away from the start and as Ready at 0; a seek for a file that is not loaded
    // changes nothing.
    void seekMovesOnlyTheFileLoaded() {
        player_->load(kFirst);
        backend_->become(Media::Ready, 4000);
        player_->seek(kSecond, 2000);
        QCOMPARE(backend_->now.position, 0);
        player_->seek(kFirst, 9000);
        QCOMPARE(backend_->now.position, 4000);
        QCOMPARE(player_->state(), VoicePlayer::Paused);
        player_->seek(kFirst, -5);
        QCOMPARE(backend_->now.position, 0);
        QCOMPARE(player_->state(), VoicePlayer::Ready);
    }

    void leavingStopsAndUnloads() {
        player_->toggle(kFirst);
        backend_->become(Media::Ready);
        player_->stop();
        QCOMPARE(player_->state(), VoicePlayer::Idle);
        QVERIFY(player_->source().isEmpty());
        QVERIFY(backend_->source.isEmpty());
        QCOMPARE(player_->position(), 0);
    }

    void failuresStayWithTheirFile_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("the file cannot be decoded") << 0;
        QTest::newRow("no sound device") << 1;
        QTest::newRow("no audio module") << 2;
    }
    void failuresStayWithTheirFile() {
        QFETCH(int, how);
        // Replaced before anything is loaded, so backend_ stays null for this row, hence the null
        // check further down.
        if (how == 2) player_ = std::make_unique<VoicePlayer>([] { return nullptr; });
        if (how == 1) {
            player_->load(kSecond);  // makes the backend
            backend_->output = false;
        }
        player_->toggle(kFirst);
        if (how == 0) backend_->become(Media::Failed);
        if (how == 1) backend_->become(Media::Ready);

        QCOMPARE(player_->state(), VoicePlayer::Failed);
        QCOMPARE(player_->failedSources(), QStringList{kFirst.toString()});
        if (backend_) QVERIFY(!backend_->now.playing);
        // Without a backend there is nothing to move, so the recovery steps cover the first two
        // rows only.
        if (how == 2) return;

        // Later news from the player does not hide the failure.
        backend_->playTo(10);
        QCOMPARE(player_->state(), VoicePlayer::Failed);
        // Another file plays; the failed one keeps its mark until tried again.
        backend_->output = true;
        player_->toggle(kSecond);
        backend_->become(Media::Ready);
        QCOMPARE(player_->state(), VoicePlayer::Playing);
        QCOMPARE(player_->failedSources(), QStringList{kFirst.toString()});
        player_->toggle(kFirst);
        // The mark goes as soon as the retry starts, before the file is Ready.
        QVERIFY(player_->failedSources().isEmpty());
        backend_->become(Media::Ready);
        QCOMPARE(player_->state(), VoicePlayer::Playing);
    }

    // Parts of a second are dropped: 7400 ms gives 0:07. Minutes are padded only after hours:
    // 3723000 ms is 3723 s, or 1:02:03. Negative times show as 0:00.
    void clockText_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "0:00";
        QTest::newRow("under a second") << qint64(999) << "0:00";
        QTest::newRow("seconds") << qint64(7400) << "0:07";
        QTest::newRow("minutes") << qint64(12 * 60000 + 3000) << "12:03";
        QTest::newRow("hours") << qint64(3723000) << "1:02:03";
        QTest::newRow("negative") << qint64(-20) << "0:00";
    }
    void clockText() {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(VoicePlayer::clockText(ms), text);
    }
};

QTEST_GUILESS_MAIN(TestVoicePlayer)
#include "tst_voice_player.moc"
