// What the attendant reads for each kind of failure: errorMessage() of the failure an operation
// ends in, in Brazilian Portuguese, or the server's own text as the server sent it.
#include "api_fixture.h"
#include "wait_for.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace std::chrono_literals;

namespace {

// Makes API operations fail in many ways and compares the text the attendant would read. cases()
// pairs each operation with a canned reply and the expected message; failureKinds() looks a case
// up by name, installs its reply on the fixture's server and starts the operation. This wrapper
// drops the result, so that operations of different result types fit one signature, and
// messageOf() waits for the task and turns the exception that ends it into text. A refused
// connection has its own test, since it needs a port without a server.
template <typename T>
QCoro::Task<> discard(QCoro::Task<T> task) {
    // The task is a by-value parameter, so it lives in the coroutine's frame until it ends;
    // awaiting it rethrows its failure to whoever waits on this one.
    co_await std::move(task);
}

// The display text of the failure `task` ends in; fails the test when it succeeds.
QString messageOf(QCoro::Task<> task) {
    try {
        waitOrThrow(std::move(task));
    } catch (const std::exception& error) {
        return errorMessage(error);
    }
    // qFail() records the failure but does not leave the function, so an empty string is still
    // returned to the caller.
    QTest::qFail("the operation succeeded", __FILE__, __LINE__);
    return {};
}

// The operation is stored as a function and not as a running task, so nothing starts until the row
// has its own fixture and folder.
struct Case {
    // Runs the failing operation against the fixture; `dir` is a scratch folder.
    std::function<QCoro::Task<>(ApiFixture&, const QTemporaryDir& dir)> run;
    // The message expected; "%1" stands for the scratch folder (paths shown in native form).
    QString message;
    // Left at its default by the two upload rows, whose failures come from the local path and not
    // from a reply.
    CannedReply reply = CannedReply::json(200, {});
};

// The body is passed as raw bytes, which lets rows send text that is not valid JSON.
CannedReply answer(int status, const QByteArray& body) {
    return CannedReply::json(status, body);
}

// Builds the whole table afresh on each call. Keys must be unique, as a repeated one would
// silently replace the earlier case.
QMap<QString, Case> cases() {
    const auto me = [](ApiFixture& f, const QTemporaryDir&) { return discard(f.api->me()); };
    const auto messages = [](ApiFixture& f, const QTemporaryDir&) {
        return discard(f.api->messages(5));
    };
    QMap<QString, Case> c;
    c["time-out"] = {me, "O servidor não respondeu a tempo.",
                     CannedReply::withMode(CannedReply::Mode::Hang)};
    c["connection reset"] = {me, "A conexão com o servidor foi interrompida.",
                             CannedReply::withMode(CannedReply::Mode::Reset)};
    // Status 200 alone is no success: a body with no bytes is a failure with its own message.
    c["empty answer"] = {me, "O servidor enviou uma resposta vazia.", answer(200, "")};
    c["malformed JSON"] = {me, "O servidor enviou uma resposta ilegível (JSON inválido).",
                           answer(200, R"({"id": 4, "name": )")};
    // JSON allows no leading zero, so 04 is malformed; it gets a more exact text than the cut-off
    // object above.
    c["malformed number"] = {me, "O servidor enviou uma resposta ilegível (número malformado).",
                             answer(200, R"({"id": 04})")};
    // A number in quotes is not converted, so "4" is refused where an integer belongs.
    c["wrong kind"] = {me,
                       "Resposta inesperada do servidor: o campo \"id\" deveria ser um número "
                       "inteiro, mas é um texto.",
                       answer(200, R"({"id": "4"})")};
    // The path names the nested key, "contact.phone", but not the position of the ticket in the
    // list.
    c["wrong kind in a nested record"] = {
        [](ApiFixture& f, const QTemporaryDir&) { return discard(f.api->tickets("open")); },
        "Resposta inesperada do servidor: o campo \"contact.phone\" deveria ser um texto, mas é "
        "um número inteiro.",
        answer(200, R"([{"id": 1, "contact": {"phone": 5511999990000}}])")};
    // 1e400 is well-formed JSON but beyond the largest double, about 1.8e308, so it is reported as
    // out of range and not as malformed.
    c["number out of range"] = {me,
                                "Resposta inesperada do servidor: o campo \"id\" tem um número "
                                "fora do intervalo aceito.",
                                answer(200, R"({"id": 1e400})")};
    // A list wrapped in an object is not unwrapped. The fault lies at the top level, where no key
    // exists, so the text speaks of the content as a whole.
    c["wrong shape"] = {messages,
                        "Resposta inesperada do servidor: o conteúdo deveria ser uma lista, mas é "
                        "um objeto.",
                        answer(200, R"({"data": []})")};
    c["list item of the wrong kind"] = {messages,
                                        "Resposta inesperada do servidor: um item da lista "
                                        "deveria ser um objeto, mas é nulo.",
                                        answer(200, "[null]")};
    c["missing key"] = {[](ApiFixture& f, const QTemporaryDir&) {
                            return discard(f.api->login("ana@x.com", "pw"));
                        },
                        "Resposta inesperada do servidor: falta o campo \"token\", que deveria "
                        "ser um texto.",
                        answer(200, R"({"user": {"id": 4}})")};
    // The scratch folder is new and empty, so the file cannot exist.
    c["missing file"] = {[](ApiFixture& f, const QTemporaryDir& dir) {
                             return discard(f.api->uploadMedia(5, dir.filePath("foto.png")));
                         },
                         "O arquivo \"%1/foto.png\" não foi encontrado."};
    c["folder instead of a file"] = {
        [](ApiFixture& f, const QTemporaryDir& dir) {
            return discard(f.api->uploadMedia(5, dir.path()));
        },
        "Não foi possível enviar \"%1\": é uma pasta, não um arquivo."};
    c["server message"] = {me, "Credenciais inválidas",
                           answer(401, R"({"message": "Credenciais inválidas"})")};
    // Server text is passed on untranslated, even in English.
    c["server message in English"] = {me, "Unauthenticated.",
                                      answer(401, R"({"message": "Unauthenticated."})")};
    // The body is not JSON and offers no message, so the text is built from the status; the HTML
    // must not reach the attendant.
    c["status alone"] = {me, "Erro 503", answer(503, "<html>Service Unavailable</html>")};
    return c;
}

}  // namespace

class TestFailureTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failureKinds_data() {
        QTest::addColumn<QString>("kind");
        // Rows carry just the name, so Case, which holds a function, need not be stored in a
        // QVariant.
        for (const QString& name : cases().keys()) QTest::newRow(qPrintable(name)) << name;
    }
    void failureKinds() {
        QFETCH(QString, kind);
        const Case c = cases().value(kind);
        QTemporaryDir dir;
        ApiFixture f(300ms);
        f.signIn("T0K");
        // Every request gets the reply: Qt sends a request again once on a reset connection.
        f.server.setHandler([reply = c.reply](const RecordedRequest&) { return reply; });
        // The message is copied because replace() edits in place and the case is const. Separators
        // are converted after the path is filled in, so on Windows the slash before "foto.png"
        // changes as well.
        const QString expected =
            QDir::toNativeSeparators(QString(c.message).replace(QLatin1String("%1"), dir.path()));
        // The operation works on references to the fixture and the folder; messageOf() returns
        // only once it has ended, so both outlive it.
        QCOMPARE(messageOf(c.run(f, dir)), expected);
    }

    // Nothing listens on the port: the connection is refused.
    void refusedConnection() {
        quint16 port = 0;
        {
            // The server is opened only to obtain a port number. Leaving the scope closes it, and
            // the request that follows finds no listener there.
            ScriptedServer closed;
            port = closed.port();
        }
        HttpClient http;
        MemoryTokenStore tokens;
        ApiService api(*ServerOrigin::parse(QStringLiteral("http://127.0.0.1:%1").arg(port)), http,
                       tokens);
        QCOMPARE(messageOf(discard(api.me())),
                 QStringLiteral("Não foi possível conectar ao servidor."));
    }
};

QTEST_GUILESS_MAIN(TestFailureTexts)
#include "tst_failure_texts.moc"
