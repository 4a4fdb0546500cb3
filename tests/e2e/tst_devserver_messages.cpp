// The devserver's conversations: reading every kind of message, sending, editing, deleting,
// reacting, forwarding, and multipart uploads built by curl, over real HTTP.

#include "tst_devserver_harness.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#ifndef KOVALINTH_CURL_PATH
#error "KOVALINTH_CURL_PATH must name curl"
#endif

namespace {

// Ticket 1 is the demo attendant's showcase conversation; ticket 2 another open one of hers.
constexpr qint64 kShowcase = 1;
// Target of the forwarding test. It must differ from kShowcase, because forwarding a message to
// its own ticket is expected to give 422.
constexpr qint64 kOtherOpen = 2;

// Holds what curl printed. `json` is an empty object when the body is not a JSON object, so
// looking up a field then yields an empty value instead of failing. `body` keeps the raw text for
// checks that parsing would hide, such as hasOnlyWholeNumbers.
struct CurlResult {
    int status = 0;
    QJsonObject json;
    QByteArray body;
};

// Signature plus 64 filler bytes, 72 in all. It is not a decodable picture, so a test using it
// depends on the server accepting a file without decoding the image.
QByteArray pngBytes() {
    return QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(64, '\x01');
}

}  // namespace

// Qt Test runs the private slots as tests and calls a slot's `_data` partner first to fill its
// rows. init and cleanup surround every test and every row, so messages sent by one do not show up
// in the next, and the fixed ids (tickets 1, 2, 7 and 15, messages 2, 3 and 30) refer to freshly
// seeded data. JSON requests go through Http. Uploads go through curlUpload, which borrows the
// token that Http got at login.
class DevserverMessagesTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init can build a fresh object for each run; a DevServer cannot be
    // copied or assigned.
    std::unique_ptr<DevServer> server_;
    std::unique_ptr<Http> http_;
    std::unique_ptr<QTemporaryDir> mediaDir_;
    // Unlike the three members above, this lives as long as the test object. Files for curl gather
    // here across tests, outside the server's media directory, so they cannot disturb the checks
    // on what the server stored.
    QTemporaryDir files_;

    // The ticket number fills %1 first and `rest` comes last, so a percent sign inside `rest` is
    // not taken for a placeholder. For example, path(1, "/upload") gives "/api/tickets/1/upload".
    QString path(qint64 ticket, const QString& rest = "/messages") {
        return QString("/api/tickets/%1%2").arg(ticket).arg(rest);
    }

    // The status is not checked: an answer that is not a JSON array comes back as an empty array.
    // Tests that need to tell an error from an empty conversation call http_->get themselves.
    QJsonArray messages(qint64 ticket) { return http_->get(path(ticket)).array(); }

    // Fetches the whole conversation again on each call, so the result shows what the server holds
    // now and not what an earlier reply said. An id that is not found gives an empty object, and
    // two such results compare equal.
    QJsonObject messageById(qint64 ticket, qint64 id) {
        for (const auto& v : messages(ticket))
            if (v.toObject().value("id").toInteger() == id) return v.toObject();
        return {};
    }

    // Returns the full path, or an empty string when the file cannot be opened. An existing file
    // of the same name is overwritten. The QFile closes on return, which flushes the bytes before
    // curl reads them.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString file = files_.filePath(name);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) return {};
        out.write(bytes);
        return file;
    }

    // Posts a multipart form with curl. The token goes to curl on its standard input, as a
    // config line, so it never shows on a command line.
    CurlResult curlUpload(const QStringList& formArgs, const QString& origin = {},
                          const QByteArray& token = "use-session") {
        QProcess curl;
        // `-s -S` hides the progress meter but keeps error messages, `-o -` sends the body to
        // standard output, and `-w` adds a newline and the status code after it. `-K -` makes curl
        // read further options from standard input, which is where the headers below are written.
        QStringList args{"-s", "-S", "-o", "-", "-w", "\n%{http_code}", "-K", "-"};
        args += formArgs;
        args << (origin.isEmpty() ? server_->origin : origin) + path(kShowcase, "/upload");
        curl.start(KOVALINTH_CURL_PATH, args);
        // "use-session" is a marker, not a token: it selects the one from init's login. An empty
        // token leaves the Authorization header out altogether, and other values are sent as they
        // are, which is how the 401 cases are made.
        const QByteArray useToken = token == "use-session" ? http_->token : token;
        if (!useToken.isEmpty())
            curl.write("header = \"Authorization: Bearer " + useToken + "\"\n");
        curl.write("header = \"Accept: application/json\"\n");
        // curl reads its config until end of input, so without this it would keep waiting and the
        // request would not be sent.
        curl.closeWriteChannel();
        curl.waitForFinished(60000);
        CurlResult result;
        const QByteArray out = curl.readAllStandardOutput();
        // The last newline is the one added by `-w`, even if the body has newlines of its own.
        // Output `{"id":5}`, newline, `201` gives cut = 8, status 201 and the first 8 bytes as the
        // body. With no output at all, cut is -1, the status 0 and the body empty.
        const int cut = out.lastIndexOf('\n');
        result.status = out.mid(cut + 1).toInt();
        result.body = out.left(cut);
        result.json = QJsonDocument::fromJson(result.body).object();
        return result;
    }

    // Sends no token even after login, so a successful fetch also shows that media can be read
    // without an Authorization header. Statuses other than 200 give empty bytes, while
    // `contentType` is filled in either way.
    QByteArray fetch(const QString& mediaUrl, QByteArray* contentType = nullptr) {
        const Reply r = http_->send("GET", mediaUrl, {}, false, false);
        if (contentType) *contentType = r.contentType;
        return r.status == 200 ? r.body : QByteArray();
    }

private Q_SLOTS:
    void init() {
        mediaDir_ = std::make_unique<QTemporaryDir>();
        server_ = std::make_unique<DevServer>();
        // The server gets a subfolder, not the temporary directory itself. That leaves a level
        // above it, still inside the temporary directory, where the upload tests can look for
        // files that ended up outside the media folder.
        START_SERVER(*server_, {"--media-dir", mediaDir_->filePath("media")});
        // Must follow START_SERVER, since `origin` is empty until the server has printed its first
        // line. The login after it stores the token that later requests send.
        http_ = std::make_unique<Http>(server_->origin);
        QCOMPARE(http_->login().status, 200);
    }

    // The order matters: the client goes first, then the server is stopped, and the directory is
    // removed once no process is using it. Resetting a null pointer does nothing, so this also
    // works after init stopped halfway.
    void cleanup() {
        http_.reset();
        server_.reset();
        mediaDir_.reset();
    }

    // Walks the conversation once, checking the field types of each message and collecting a label
    // for every variety it meets. The loop at the end then demands the full list of labels, so a
    // variety dropped from the seed data fails here by name.
    void showcaseHasEveryKindWithRightKinds() {
        const Reply r = http_->get(path(kShowcase));
        QCOMPARE(r.status, 200);
        QVERIFY(hasOnlyWholeNumbers(r.body));
        QSet<QString> seen;
        bool otherAttendant = false;
        for (const auto& v : r.array()) {
            const QJsonObject m = v.toObject();
            QVERIFY(isWhole(m.value("id")));
            QVERIFY(isWholeOrNull(m.value("user_id")));
            QVERIFY(m.value("body").isString());
            QVERIFY(isStringOrNull(m.value("media_url")));
            QVERIFY(m.value("is_read").isBool());
            QVERIFY(isIsoTime(m.value("created_at")));
            QVERIFY(isWholeOrNull(m.value("replied_to_id")));
            QVERIFY(m.value("edited_at").isNull() || isIsoTime(m.value("edited_at")));
            QVERIFY(m.value("deleted_at").isNull() || isIsoTime(m.value("deleted_at")));
            const QString type = m.value("type").toString();
            seen << type;
            if (!m.value("media_type").isNull())
                seen << "media:" + m.value("media_type").toString();
            // A picture may come without a media_type, so clients have to cope with a .jpg address
            // whose kind is null.
            if (m.value("media_url").toString().endsWith(".jpg") && m.value("media_type").isNull())
                seen << "jpg without kind";
            // A deleted message stays in the list as a placeholder: it keeps its id and type, but
            // has an empty body and no media address.
            if (!m.value("deleted_at").isNull()) {
                seen << "deleted " + type;
                QCOMPARE(m.value("body").toString(), QString());  // the content is gone
                QVERIFY(m.value("media_url").isNull());
            }
            if (!m.value("edited_at").isNull()) seen << "edited";
            if (type == "sent") seen << (m.value("is_read").toBool() ? "sent read" : "sent unread");
            if (type == "received" && !m.value("is_read").toBool()) seen << "received unread";
            // The quoted message is embedded in the reply and must agree with replied_to_id. A
            // quoted body that is not a string counts as a reply to media.
            if (m.value("replied_to").isObject()) {
                const QJsonObject quoted = m.value("replied_to").toObject();
                QCOMPARE(quoted.value("id").toInteger(), m.value("replied_to_id").toInteger());
                seen << (quoted.value("body").isString() ? "reply to text" : "reply to media");
            }
            if (!m.value("reactions").toArray().isEmpty()) seen << "reaction";
            // A sent message need not be the demo attendant's own.
            // editAndDeleteOnlyOwnSentMessages relies on finding one by the colleague in this same
            // ticket.
            otherAttendant |= type == "sent" && m.value("user_id").toInteger() == kColleagueId;
        }
        for (const char* kind :
             {"system", "received", "sent", "media:image", "media:audio", "media:document",
              "jpg without kind", "deleted sent", "deleted received", "edited", "sent read",
              "sent unread", "received unread", "reply to text", "reply to media", "reaction"})
            QVERIFY2(seen.contains(kind), kind);
        QVERIFY(otherAttendant);
    }

    void seededMediaAreServedByTheirKind() {
        // First bytes expected for each media_type. Pictures listed as "image" must be PNG here,
        // unless their address ends in .jpg, which is handled separately below.
        QMap<QString, QByteArray> magic{
            {"image", "\x89PNG"}, {"audio", "RIFF"}, {"document", "%PDF"}};
        int served = 0;
        for (const auto& v : messages(kShowcase)) {
            const QJsonObject m = v.toObject();
            const QString url = m.value("media_url").toString();
            // Covers plain text and deleted messages alike, since a null media_url reads as an
            // empty string.
            if (url.isEmpty()) continue;
            QVERIFY(url.startsWith("/media/"));
            QByteArray type;
            const QByteArray bytes = fetch(url, &type);
            QVERIFY2(!bytes.isEmpty(), qPrintable(url));
            // Tested before the map because a .jpg may have a null media_type, which the map could
            // not match.
            if (url.endsWith(".jpg")) {
                QVERIFY(bytes.startsWith("\xff\xd8\xff"));
                QCOMPARE(type, QByteArray("image/jpeg"));
            } else if (magic.contains(m.value("media_type").toString())) {
                QVERIFY(bytes.startsWith(magic.value(m.value("media_type").toString())));
            }
            ++served;
        }
        // Keeps the test from passing on an empty or nearly empty conversation, where the loop
        // would have checked little or nothing.
        QVERIFY(served >= 5);
        QCOMPARE(http_->get("/media/00000000000000000000000000000000.png").status, 404);
        // With the slashes written as %2F the dots travel inside a single path segment, so it is
        // the server that has to deal with the decoded name.
        QCOMPARE(http_->get("/media/..%2F..%2Fetc%2Fpasswd").status, 404);
    }

    void sendAppendsWithOrWithoutReply() {
        const int before = messages(kShowcase).size();
        Reply r = http_->post(path(kShowcase), {{"body", "Bom dia! 😊"}});
        QCOMPARE(r.status, 201);
        QVERIFY(hasOnlyWholeNumbers(r.body));
        QJsonObject m = r.object();
        QVERIFY(isWhole(m.value("id")));
        QCOMPARE(m.value("type").toString(), QString("sent"));
        QCOMPARE(m.value("body").toString(), QString("Bom dia! 😊"));
        QCOMPARE(m.value("user_id").toInteger(), kDemoId);
        QVERIFY(m.value("replied_to_id").isNull());

        // Message 3 must exist in the seeded showcase ticket. The answer carries both the id and
        // the quoted message itself.
        r = http_->post(path(kShowcase), {{"body", "Respondendo"}, {"replied_to_id", 3}});
        QCOMPARE(r.status, 201);
        QCOMPARE(r.object().value("replied_to_id").toInteger(), 3);
        QCOMPARE(r.object().value("replied_to").toObject().value("id").toInteger(), 3);

        const QJsonArray after = messages(kShowcase);
        // Both sends are counted, and the newest message must come last in the list.
        QCOMPARE(after.size(), before + 2);
        QCOMPARE(after.last().toObject().value("id").toInteger(),
                 r.object().value("id").toInteger());
        // The ticket list has to follow too: the first open ticket now previews the text just
        // sent.
        const QJsonArray open = http_->get("/api/tickets?status=open").array();
        QCOMPARE(open.first().toObject().value("last_message").toString(), QString("Respondendo"));
    }

    // Separates the refusals: 400 for a body that does not parse, 422 for one that parses but has
    // bad fields, and 409, 403 or 404 when the ticket itself is the obstacle. The "reply id as
    // text" row uses "3" because the number 3 is accepted in sendAppendsWithOrWithoutReply, so the
    // type alone is what gets refused.
    void sendRefusesInvalidInputAndWrongTickets_data() {
        QTest::addColumn<qint64>("ticket");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("blank text") << kShowcase << QByteArray(R"({"body":"   "})") << 422;
        QTest::newRow("no text") << kShowcase << QByteArray(R"({})") << 422;
        QTest::newRow("text a number") << kShowcase << QByteArray(R"({"body":12})") << 422;
        QTest::newRow("reply id as text")
            << kShowcase << QByteArray(R"({"body":"x","replied_to_id":"3"})") << 422;
        QTest::newRow("reply to another ticket's message")
            << kShowcase << QByteArray(R"({"body":"x","replied_to_id":30})") << 422;
        QTest::newRow("malformed JSON") << kShowcase << QByteArray(R"({"body":)") << 400;
        QTest::newRow("queued ticket") << qint64(15) << QByteArray(R"({"body":"x"})") << 409;
        QTest::newRow("colleague's ticket") << qint64(7) << QByteArray(R"({"body":"x"})") << 403;
        QTest::newRow("unknown ticket") << qint64(9999) << QByteArray(R"({"body":"x"})") << 404;
    }

    void sendRefusesInvalidInputAndWrongTickets() {
        QFETCH(qint64, ticket);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // Counts the showcase conversation, whichever ticket the row posts to.
        const int before = messages(kShowcase).size();
        // Uses send with raw bytes because the post helper builds its body from a QJsonObject and
        // could not produce malformed JSON.
        const Reply r = http_->send("POST", path(ticket), body, true);
        QCOMPARE(r.status, status);
        QVERIFY(!r.message().isEmpty());
        if (status == 422) QVERIFY(r.object().value("errors").isObject());
        QCOMPARE(messages(kShowcase).size(), before);
    }

    // Works on a message it has just sent, so the permitted edit and delete do not depend on
    // seeded content. The steps build on each other: edit, refused attempts on other messages,
    // delete, then attempts on the deleted message.
    void editAndDeleteOnlyOwnSentMessages() {
        const qint64 own = http_->post(path(kShowcase), {{"body", "Texto original"}})
                               .object()
                               .value("id")
                               .toInteger();
        Reply r =
            http_->put(path(kShowcase, QString("/messages/%1").arg(own)), {{"body", "Texto novo"}});
        QCOMPARE(r.status, 200);
        QCOMPARE(r.object().value("body").toString(), QString("Texto novo"));
        QVERIFY(isIsoTime(r.object().value("edited_at")));

        // Another attendant's message, a received one and a system line are refused.
        QJsonArray all = messages(kShowcase);
        // Zero means not found yet. The loop keeps the last message by the colleague but the first
        // received and the first system one.
        qint64 colleagues = 0, received = 0, system = 0;
        for (const auto& v : all) {
            const QJsonObject m = v.toObject();
            if (m.value("type") == "sent" && m.value("user_id").toInteger() == kColleagueId)
                colleagues = m.value("id").toInteger();
            if (m.value("type") == "received" && !received) received = m.value("id").toInteger();
            if (m.value("type") == "system" && !system) system = m.value("id").toInteger();
        }
        for (const qint64 id : {colleagues, received, system}) {
            const QString p = path(kShowcase, QString("/messages/%1").arg(id));
            const QJsonObject before = messageById(kShowcase, id);
            const Reply edit = http_->put(p, {{"body", "invasão"}});
            QCOMPARE(edit.status, 403);
            QVERIFY(!edit.message().isEmpty());
            QCOMPARE(http_->del(p).status, 403);
            // Compares the whole object, so a refused request that still set edited_at or
            // deleted_at would be noticed.
            QCOMPARE(messageById(kShowcase, id), before);
        }

        r = http_->del(path(kShowcase, QString("/messages/%1").arg(own)));
        QCOMPARE(r.status, 200);
        const QJsonObject gone = messageById(kShowcase, own);
        QVERIFY(isIsoTime(gone.value("deleted_at")));
        QCOMPARE(gone.value("body").toString(), QString());
        // Once deleted, a message can be neither edited nor deleted again: both give 409, even for
        // its author.
        QCOMPARE(
            http_->put(path(kShowcase, QString("/messages/%1").arg(own)), {{"body", "x"}}).status,
            409);
        QCOMPARE(http_->del(path(kShowcase, QString("/messages/%1").arg(own))).status, 409);

        QCOMPARE(http_->put(path(kShowcase, "/messages/999999"), {{"body", "x"}}).status, 404);
        QCOMPARE(http_->del(path(kShowcase, "/messages/999999")).status, 404);
        // The same deleted message gave 409 for a valid body but gives 422 for the number 3, so
        // the server checks the body before the message's state.
        QCOMPARE(
            http_->put(path(kShowcase, QString("/messages/%1").arg(own)), {{"body", 3}}).status,
            422);
    }

    // A second emoji from the same attendant replaces the first. The count of 1 also requires that
    // seeded message 2 has no reaction from anyone else.
    void reactionsAreStoredOnePerAttendant() {
        const QString p = path(kShowcase, "/messages/2/reaction");
        QCOMPARE(http_->post(p, {{"emoji", "👍"}}).status, 200);
        QCOMPARE(http_->post(p, {{"emoji", "❤️"}}).status, 200);
        const QJsonArray reactions = messageById(kShowcase, 2).value("reactions").toArray();
        QCOMPARE(reactions.size(), 1);
        QCOMPARE(reactions.first().toObject().value("emoji").toString(), QString("❤️"));
        QCOMPARE(reactions.first().toObject().value("user_id").toInteger(), kDemoId);

        QCOMPARE(http_->post(p, {{"emoji", 1}}).status, 422);
        QCOMPARE(http_->post(p, {{"emoji", ""}}).status, 422);
        // The braces become an empty QJsonObject, so this sends `{}` as JSON, not a request
        // without a body.
        QCOMPARE(http_->post(p, {}).status, 422);
        QCOMPARE(http_->post(path(kShowcase, "/messages/999999/reaction"), {{"emoji", "👍"}}).status,
                 404);
        // The refused requests must neither add a reaction nor remove the stored one.
        QCOMPARE(messageById(kShowcase, 2).value("reactions").toArray().size(), 1);
    }

    void forwardCopiesIntoAnotherOwnOpenTicket() {
        // The seeded picture with a caption.
        qint64 photo = 0;
        QJsonObject original;
        for (const auto& v : messages(kShowcase))
            if (v.toObject().value("media_type") == "image" && !photo) {
                // Keeps the first image found, both to address it and to compare the copy with it
                // afterwards.
                original = v.toObject();
                photo = original.value("id").toInteger();
            }
        QVERIFY(photo);
        const QString p = path(kShowcase, QString("/messages/%1/forward").arg(photo));
        const Reply r = http_->post(p, {{"target_ticket_id", kOtherOpen}});
        QCOMPARE(r.status, 201);
        QCOMPARE(r.object().value("ticket_id").toInteger(), kOtherOpen);
        const QJsonObject copy = messages(kOtherOpen).last().toObject();
        QCOMPARE(copy.value("id").toInteger(), r.object().value("id").toInteger());
        QCOMPARE(copy.value("type").toString(), QString("sent"));
        // The copy points to the same stored file as the original, with no second upload, and the
        // caption comes along.
        QCOMPARE(copy.value("media_url"), original.value("media_url"));
        QCOMPARE(copy.value("body"), original.value("body"));

        const int targetSize = messages(kOtherOpen).size();
        // `target` is a QJsonValue so that one row can hold the string "2": the number 2 was
        // accepted above, the text is not. Tickets 15 and 7 give 422 here although sending to them
        // gives 409 and 403, because here the ticket is a field of the request and not part of its
        // address.
        const struct {
            QJsonValue target;
            int status;
        } refused[] = {{kShowcase, 422}, {15, 422}, {7, 422}, {9999, 422}, {"2", 422}};
        for (const auto& c : refused)
            QCOMPARE(http_->post(p, {{"target_ticket_id", c.target}}).status, c.status);
        QCOMPARE(messages(kOtherOpen).size(), targetSize);
    }

    // Shows how the kind and the text are chosen. A caption is trimmed and becomes the body.
    // Without one, an image or audio file gets an empty body, while a document gets the client's
    // file name.
    void uploadStoresTheFileUnderItsOwnName_data() {
        QTest::addColumn<QString>("clientName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<QString>("body");
        QTest::newRow("png with caption") << "foto da loja.png" << pngBytes() << "  Nossa vitrine  "
                                          << "image"
                                          << "Nossa vitrine";
        // The bytes decide, not the extension: JPEG data named .txt must still come back as an
        // image.
        QTest::newRow("jpeg named .txt")
            << "imagem.txt" << QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(40, 'j') << ""
            << "image"
            << "";
        // The length 16 is given because the literal contains zero bytes; without it the
        // QByteArray would end after RIFF and the byte 0x10.
        QTest::newRow("wav") << "audio.wav"
                             << QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16) + QByteArray(30, '\0')
                             << ""
                             << "audio"
                             << "";
        QTest::newRow("pdf without caption")
            << "contrato-2024.pdf" << QByteArray("%PDF-1.4\n%%EOF\n") << ""
            << "document"
            << "contrato-2024.pdf";
        QTest::newRow("plain text, accents in the name")
            << "orçamento.txt" << QByteArray("linha 1\n") << ""
            << "document"
            << "orçamento.txt";
    }

    void uploadStoresTheFileUnderItsOwnName() {
        QFETCH(QString, clientName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, caption);
        QFETCH(QString, mediaType);
        QFETCH(QString, body);
        // The local file has the same name for each row, so the row's name reaches the server only
        // through the `filename=` part of the form.
        const QString local = writeFile("upload.bin", bytes);
        QStringList form{"-F", "file=@" + local + ";filename=" + clientName};
        // Leaves the caption part out entirely instead of sending an empty one.
        if (!caption.isEmpty())
            form << "-F"
                 << "caption=" + caption;
        // Form fields travel as text, yet the answer must hold the number 3. The JSON route
        // refuses the same id when it is sent as a string.
        form << "-F"
             << "replied_to_id=3";
        const CurlResult r = curlUpload(form);
        QCOMPARE(r.status, 201);
        QVERIFY(hasOnlyWholeNumbers(r.body));
        QCOMPARE(r.json.value("type").toString(), QString("sent"));
        QCOMPARE(r.json.value("media_type").toString(), mediaType);
        QCOMPARE(r.json.value("body").toString(), body);
        QCOMPARE(r.json.value("replied_to_id").toInteger(), 3);
        const QString url = r.json.value("media_url").toString();
        // The address is 32 lowercase hex digits and an extension, with nothing taken from the
        // client's base name.
        QVERIFY(QRegularExpression("^/media/[0-9a-f]{32}\\.[a-z0-9]+$").match(url).hasMatch());
        // What is served must equal the uploaded bytes exactly, so the server may not re-encode or
        // trim the file.
        QCOMPARE(fetch(url), bytes);
        QCOMPARE(messages(kShowcase).last().toObject().value("id"), r.json.value("id"));

        // The server chose the stored name: nothing named by the client is on disk.
        QDirIterator it(mediaDir_->path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) QVERIFY(!it.next().contains(QFileInfo(clientName).baseName()));
    }

    void uploadRefusesBadInputAndChangesNothing_data() {
        QTest::addColumn<QStringList>("form");
        QTest::addColumn<int>("status");
        // %1 stays in the text here and is filled in by the test, which writes the file and so
        // knows its path.
        const QString f = "file=@%1;filename=";
        QTest::newRow("parent path") << QStringList{"-F", f + "../../evil.txt"} << 422;
        QTest::newRow("windows parent path") << QStringList{"-F", f + "..\\..\\evil.txt"} << 422;
        QTest::newRow("absolute path") << QStringList{"-F", f + "/tmp/evil.txt"} << 422;
        QTest::newRow("folder in name") << QStringList{"-F", f + "sub/evil.txt"} << 422;
        QTest::newRow("drive letter") << QStringList{"-F", f + "C:evil.txt"} << 422;
        QTest::newRow("dot dot") << QStringList{"-F", f + ".."} << 422;
        QTest::newRow("no file part") << QStringList{"-F", "caption=só legenda"} << 422;
        QTest::newRow("two files") << QStringList{"-F", f + "a.txt", "-F", f + "b.txt"} << 422;
        QTest::newRow("reply id not a number")
            << QStringList{"-F", f + "a.txt", "-F", "replied_to_id=abc"} << 422;
        QTest::newRow("reply to unknown message")
            << QStringList{"-F", f + "a.txt", "-F", "replied_to_id=999999"} << 422;
        // Posts the file as a plain body without a form. There are no fields to report on, hence
        // 400 instead of 422.
        QTest::newRow("not multipart") << QStringList{"--data-binary", "@%1"} << 400;
    }

    void uploadRefusesBadInputAndChangesNothing() {
        QFETCH(QStringList, form);
        QFETCH(int, status);
        const QString local = writeFile("evil.txt", "conteúdo");
        // Arguments without %1, such as "-F", are left alone because QString::arg prints a warning
        // when there is no placeholder to fill.
        for (QString& arg : form) arg = arg.contains("%1") ? arg.arg(local) : arg;
        const int before = messages(kShowcase).size();
        const CurlResult r = curlUpload(form);
        QCOMPARE(r.status, status);
        QVERIFY(!r.json.value("message").toString().isEmpty());
        if (status == 422) QVERIFY(r.json.value("errors").isObject());
        QCOMPARE(messages(kShowcase).size(), before);
        // The server stores under the `media` subfolder, so "../evil.txt" would land in this place
        // and "../../evil.txt" one level higher, where the next line looks.
        QVERIFY(!QFile::exists(mediaDir_->filePath("evil.txt")));
        QVERIFY(!QFile::exists(QDir(mediaDir_->path()).filePath("../evil.txt")));
    }

    void uploadRefusesEmptyFilesStrangersAndWrongTickets() {
        const QString empty = writeFile("vazio.txt", "");
        const QString ok = writeFile("ok.txt", "conteúdo");
        const int before = messages(kShowcase).size();
        QCOMPARE(curlUpload({"-F", "file=@" + empty}).status, 422);
        // The empty token sends no Authorization header, while the next line sends a well-formed
        // header with a token the server did not issue. Both must give 401.
        QCOMPARE(curlUpload({"-F", "file=@" + ok}, {}, "").status, 401);
        QCOMPARE(curlUpload({"-F", "file=@" + ok}, {}, QByteArray(64, 'f')).status, 401);
        QCOMPARE(messages(kShowcase).size(), before);
    }

    void uploadOverTheLimitIsRefused() {
        // Needs a server of its own because the limit is set at start. It runs beside the one from
        // init, each on its own free port, so curlUpload must be given this origin and this
        // login's token in place of its defaults.
        DevServer small;
        QTemporaryDir media;
        START_SERVER(small, {"--upload-limit-mb", "1", "--media-dir", media.path()});
        Http http(small.origin);
        QCOMPARE(http.login().status, 200);
        const int before = http.get(path(kShowcase)).array().size();
        // Counted before the uploads, so files the server put there at start are not mistaken for
        // leftovers of a refused one.
        const int seededFiles = QDir(media.path()).entryList(QDir::Files).size();

        // 1048577 bytes, a single byte over 1 MB.
        const QString big = writeFile("grande.bin", QByteArray(1024 * 1024 + 1, 'x'));
        CurlResult r = curlUpload({"-F", "file=@" + big}, small.origin, http.token);
        QCOMPARE(r.status, 413);
        QVERIFY(!r.json.value("message").toString().isEmpty());
        // Well over the limit: the library refuses before the route runs, still with JSON.
        const QString huge = writeFile("enorme.bin", QByteArray(3 * 1024 * 1024, 'x'));
        r = curlUpload({"-F", "file=@" + huge}, small.origin, http.token);
        QCOMPARE(r.status, 413);
        QVERIFY(!r.json.value("message").toString().isEmpty());
        QCOMPARE(http.get(path(kShowcase)).array().size(), before);
        // A refused upload must leave no file behind, not even a partial one.
        QCOMPARE(QDir(media.path()).entryList(QDir::Files).size(), seededFiles);

        // 1048575 bytes. The form around the file takes the request past 1 MB, yet it must be
        // accepted, so the limit applies to the file and not to the whole request.
        const QString fits = writeFile("cabe.bin", QByteArray(1024 * 1024 - 1, 'x'));
        QCOMPARE(curlUpload({"-F", "file=@" + fits}, small.origin, http.token).status, 201);
    }
};

// Supplies main with a QCoreApplication, enough for the event loops, network and processes used
// here, so no display is needed. The include after it brings in the moc output that Q_OBJECT
// requires for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(DevserverMessagesTest)
#include "tst_devserver_messages.moc"
