// The client against the demo server over HTTPS, and what its logs hold.
//
// TLS: a certificate signed by an authority the test trusts (added to this process's own CA
// list, never the system's) signs in; a self-signed one, an expired one and one made for another
// host are refused with a Portuguese text that says why, and no session is kept.
//
// Logs: a sign-in, a send and a sign-out with every one of the program's categories at debug
// level write the exchanges, and neither the token nor the password nor the message's text.

#include "api_service.h"
#include "errors.h"
#include "http_client.h"
#include "tst_devserver_harness.h"
#include "wait_for.h"

#include "api_fixture.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QSslConfiguration>
#include <QTemporaryDir>

namespace {

QMutex logLock;
QStringList logLines;

void recordLog(QtMsgType, const QMessageLogContext& context, const QString& text) {
    QMutexLocker locker(&logLock);
    logLines << QStringLiteral("%1: %2").arg(QString::fromLatin1(context.category), text);
}

}  // namespace

class TestTlsAndLogs : public QObject {
    Q_OBJECT

    QTemporaryDir m_certificates;

    QString certificate(const QString& name) const {
        return m_certificates.filePath(name + QStringLiteral(".pem"));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_certificates.isValid());
        QProcess make;
        make.start(QStringLiteral("sh"), {QStringLiteral(KOVALINTH_MAKE_CERTIFICATES),
                                          m_certificates.path()});
        QVERIFY(make.waitForFinished(60000));
        QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
        // The test's own trust: the system's authorities and the test authority.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(certificate(QStringLiteral("ca")));
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    void signInOverHttps_data() {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("failure");  // empty: signs in
        const QString refused = QStringLiteral("O certificado do servidor não é confiável.");
        QTest::newRow("signed by a trusted authority") << "trusted" << QString();
        QTest::newRow("self-signed")
            << "self-signed"
            << refused + " Ele não foi emitido por uma autoridade em que este computador confia.";
        QTest::newRow("expired") << "expired" << refused + " Ele venceu em 01/01/2021.";
        QTest::newRow("made for another host")
            << "other-host" << refused + " Ele foi emitido para outro endereço.";
    }
    void signInOverHttps() {
        QFETCH(QString, certificate);
        QFETCH(QString, failure);
        DevServer server;
        QVERIFY2(server.start({QStringLiteral("--cert"), this->certificate(certificate),
                               QStringLiteral("--key"),
                               m_certificates.filePath(certificate + QStringLiteral(".key"))}),
                 qPrintable(server.error));
        QVERIFY(server.origin.startsWith(QLatin1String("https://")));

        HttpClient http(std::chrono::seconds(10));
        MemoryTokenStore tokens;
        ApiService api(*ServerOrigin::parse(server.origin), http, tokens);
        QString caught;
        try {
            QString email = QString::fromLatin1(kDemoEmail);
            QString password = QString::fromLatin1(kDemoPassword);
            const AppUser user = waitOrThrow(api.login(email, password));
            QVERIFY(user.id > 0);
        } catch (const Failure& error) {
            caught = errorMessage(error);
        }
        QCOMPARE(caught, failure);
        QCOMPARE(tokens.stored.has_value(), failure.isEmpty());
    }

    void logsHoldNoSecrets() {
        DevServer server;
        QVERIFY2(server.start(), qPrintable(server.error));
        HttpClient http(std::chrono::seconds(10));
        MemoryTokenStore tokens;
        ApiService api(*ServerOrigin::parse(server.origin), http, tokens);

        QLoggingCategory::setFilterRules(QStringLiteral("kovalinth.*=true"));
        const QtMessageHandler previous = qInstallMessageHandler(recordLog);
        const QString password = QString::fromLatin1(kDemoPassword);
        const QString text = QStringLiteral("Segue o boleto atualizado, vence sexta-feira");
        QString token;
        try {
            QString email = QString::fromLatin1(kDemoEmail);
            QString secret = password;
            waitOrThrow(api.login(email, secret));
            token = tokens.stored ? tokens.stored->second : QString();
            const QList<Ticket> open = waitOrThrow(api.tickets(QStringLiteral("open")));
            QVERIFY(!open.isEmpty());
            QString words = text;
            waitOrThrow(api.sendMessage(open.first().id, words));
            waitOrThrow(api.logout());
        } catch (const Failure& error) {
            qInstallMessageHandler(previous);
            QLoggingCategory::setFilterRules(QString());
            QFAIL(qPrintable(errorMessage(error)));
        }
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        QMutexLocker locker(&logLock);
        const QString all = logLines.join(QLatin1Char('\n'));
        QVERIFY(!token.isEmpty());
        // The exchanges are there: the categories were on.
        QVERIFY2(all.contains(QLatin1String("kovalinth.api: POST /api/auth/login 200")),
                 qPrintable(all));
        QVERIFY(all.contains(QLatin1String("/messages")));
        QVERIFY2(!all.contains(token), "the token is in the log");
        QVERIFY2(!all.contains(password), "the password is in the log");
        QVERIFY2(!all.contains(text), "the message's text is in the log");
        QVERIFY2(!all.contains(QLatin1String("Bearer")), "a header is in the log");
    }
};

QTEST_GUILESS_MAIN(TestTlsAndLogs)
#include "tst_tls_and_logs.moc"
