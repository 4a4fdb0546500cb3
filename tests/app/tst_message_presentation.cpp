// How a message is drawn: the media-kind table (extensions before the declared kind, upper case,
// query strings), when the text shows, the forms, the labels, and the bubble's time in the
// computer's local time (run in São Paulo, UTC-3 all year).
#include "screens/chat_screen/message_presentation.h"
#include "text_helpers.h"

#include <QTest>

#include <ctime>

using bubble::MediaKind;

namespace {

// A null argument leaves its field as a fresh Message has it, while an empty but non-null string
// is stored. That is how the tables tell an absent address (QString()) from an empty one
// (QString("")).
Message withMedia(const QString& url, const QString& type, const QString& body = {}) {
    Message m;
    if (!url.isNull()) m.media_url = url;
    if (!type.isNull()) m.media_type = type;
    if (!body.isNull()) m.body = body;
    return m;
}

const QString kOrigin = QStringLiteral("https://chat.example.com");

}  // namespace

class TestMessagePresentation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mediaKind_data() {
        QTest::addColumn<QString>("url");   // null: absent
        QTest::addColumn<QString>("type");  // null: absent
        QTest::addColumn<int>("kind");
        // Kinds travel through the table as int, and the test casts its result the same way, so a
        // mismatch prints as two numbers.
        const int none = int(MediaKind::None), image = int(MediaKind::Image),
                  audio = int(MediaKind::Audio), document = int(MediaKind::Document);
        QTest::newRow("no media") << QString() << QStringLiteral("image") << none;
        // QString("") is not null, so withMedia does store it. An empty address must count as no
        // media even when an image is declared.
        QTest::newRow("empty address") << QString("") << QStringLiteral("image") << none;
        QTest::newRow("declared image, no extension") << "/media/abc" << "image" << image;
        QTest::newRow("upper-case JPG, nothing declared") << "/media/FOTO.JPG" << QString() << image;
        QTest::newRow("jpeg, png, webp, gif")
            << "https://cdn.example.com/a.webp" << QString() << image;
        QTest::newRow("gif") << "/m/a.gif" << QString() << image;
        // The address ends in "?sig=1", not in ".jpg", so the extension does not count. With
        // nothing declared either, the kind falls back to Document.
        QTest::newRow("query after .jpg is a document") << "/media/a.jpg?sig=1" << QString() << document;
        // The extension is asked first: ".png" makes this a picture although the message declares
        // audio. The m4a row below checks the same order against a declared document.
        QTest::newRow("declared audio but a .png address") << "/media/a.png" << "audio" << image;
        QTest::newRow("declared audio") << "/media/voz" << "audio" << audio;
        QTest::newRow("opus by extension") << "/media/voz.OPUS" << QString() << audio;
        QTest::newRow("m4a by extension") << "/media/voz.m4a" << "document" << audio;
        // Video has no kind of its own in this table and is expected as a plain document.
        QTest::newRow("declared video") << "/media/v.mp4" << "video" << document;
        QTest::newRow("pdf") << "/media/proposta.pdf" << "document" << document;
        // Three blanks are not an empty address, unlike the second row, so the declared kind
        // decides.
        QTest::newRow("address of blanks") << "   " << "image" << image;
    }
    void mediaKind() {
        QFETCH(QString, url);
        QFETCH(QString, type);
        QFETCH(int, kind);
        const Message m = withMedia(url, type);
        // mediaKindOf needs both the message, for the declared kind, and the resolved address, so
        // each row runs the two functions in a chain.
        QCOMPARE(int(bubble::mediaKindOf(m, resolveMediaUrl(m.media_url, kOrigin))), kind);
    }

    void textShowsUnderNoMediaOrAPicture_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("shows");
        QTest::newRow("text") << QString() << QString() << "Olá" << true;
        // The literal becomes an empty, non-null QString, so this body is set but empty. The next
        // row leaves it unset, and both must show nothing.
        QTest::newRow("empty text") << QString() << QString() << "" << false;
        QTest::newRow("absent text") << QString() << QString() << QString() << false;
        QTest::newRow("picture with caption") << "/m/a.png" << "image" << "Legenda" << true;
        QTest::newRow("document name stays in its box") << "/m/a.pdf" << "document" << "a.pdf" << false;
        QTest::newRow("audio never shows its text") << "/m/a.ogg" << "audio" << "transcrição" << false;
    }
    void textShowsUnderNoMediaOrAPicture() {
        QFETCH(QString, url);
        QFETCH(QString, type);
        QFETCH(QString, body);
        QFETCH(bool, shows);
        const Message m = withMedia(url, type, body);
        // The kind is worked out from the address and type rather than listed in the table, so a
        // break in mediaKindOf can fail these rows too.
        QCOMPARE(bubble::showsText(m, bubble::mediaKindOf(m, resolveMediaUrl(m.media_url, kOrigin))),
                 shows);
    }

    void forms_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("form");
        QTest::newRow("system") << "system" << false << int(bubble::Form::System);
        // The system type is decided before deletion is looked at; with the order swapped this row
        // would come out as Deleted.
        QTest::newRow("deleted system is still a note") << "system" << true << int(bubble::Form::System);
        QTest::newRow("deleted sent") << "sent" << true << int(bubble::Form::Deleted);
        QTest::newRow("deleted received") << "received" << true << int(bubble::Form::Deleted);
        QTest::newRow("sent") << "sent" << false << int(bubble::Form::Normal);
        QTest::newRow("unknown type drawn as received") << "note" << false << int(bubble::Form::Normal);
    }
    void forms() {
        QFETCH(QString, type);
        QFETCH(bool, deleted);
        QFETCH(int, form);
        Message m;
        m.type = type;
        // Having a deletion time is what marks the message as deleted; the rows expect the same
        // form whatever the moment is.
        if (deleted) m.deleted_at = QDateTime::currentDateTime();
        QCOMPARE(int(bubble::formOf(m)), form);
    }

    void labels() {
        QCOMPARE(bubble::mediaLabel(withMedia("/a.png", "image"), MediaKind::Image), QStringLiteral("Imagem"));
        // A picture's body replaces the fixed label, while the audio below keeps its fixed label
        // although its body is "x".
        QCOMPARE(bubble::mediaLabel(withMedia("/a.png", "image", "Foto"), MediaKind::Image), QStringLiteral("Foto"));
        QCOMPARE(bubble::mediaLabel(withMedia("/a", "audio", "x"), MediaKind::Audio),
                 QStringLiteral("Mensagem de voz / Áudio"));
        QCOMPARE(bubble::mediaLabel(withMedia("/a", QString()), MediaKind::Document),
                 QStringLiteral("Arquivo / Documento"));
        // The quoted text falls back in steps: the body if there is one, then a word for media if
        // there is an address, then a general word.
        QCOMPARE(bubble::replyContextOf(withMedia(QString(), QString(), "Oi")), QStringLiteral("Oi"));
        QCOMPARE(bubble::replyContextOf(withMedia("/a.png", QString())), QStringLiteral("Mídia"));
        QCOMPARE(bubble::replyContextOf(withMedia(QString(), QString())), QStringLiteral("Mensagem"));
    }

    // An instant (with "Z" or an offset) shows in local time; a wall-clock time as it stands.
    void timeText_data() {
        QTest::addColumn<QDateTime>("createdAt");
        QTest::addColumn<QString>("shown");
        // 11:05 UTC less three hours is 08:05. The offset row reaches the same text by another
        // way: 13:05 at +02:00 is also 11:05 UTC.
        QTest::newRow("UTC instant") << QDateTime(QDate(2024, 5, 1), QTime(11, 5), Qt::UTC) << "08:05";
        QTest::newRow("offset instant")
            << QDateTime(QDate(2024, 5, 1), QTime(13, 5), Qt::OffsetFromUTC, 2 * 3600) << "08:05";
        // 01:30 UTC on 1 May is 22:30 on 30 April in the fixed zone. Only the hour and minute are
        // shown, so the change of day leaves no trace.
        QTest::newRow("instant across midnight")
            << QDateTime(QDate(2024, 5, 1), QTime(1, 30), Qt::UTC) << "22:30";
        QTest::newRow("wall-clock time as it stands")
            << QDateTime(QDate(2024, 5, 1), QTime(7, 5), Qt::LocalTime) << "07:05";
    }
    void timeText() {
        QFETCH(QDateTime, createdAt);
        QFETCH(QString, shown);
        QCOMPARE(bubble::timeText(createdAt), shown);
    }
};

int main(int argc, char** argv) {
    // A fixed zone for the local-time cases, set before anything reads the zone.
    qputenv("TZ", "America/Sao_Paulo");
    // Makes the C library take up the new TZ value at once, before the application object exists.
    // QTest's ready-made main would leave no place for these two calls.
    tzset();
    QCoreApplication app(argc, argv);
    TestMessagePresentation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_message_presentation.moc"
