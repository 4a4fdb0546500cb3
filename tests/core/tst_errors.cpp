// The display text of failures.
#include "errors.h"

#include <QTest>

#include <stdexcept>

class TestErrors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void errorMessage_data() {
        QTest::addColumn<QString>("textForm");
        QTest::addColumn<QString>("expected");
        QTest::newRow("status fallback") << "Exception: Erro 500"
                                         << "Erro 500";
        QTest::newRow("empty message") << "Exception: "
                                       << "";
        QTest::newRow("only first removed") << "Exception: falhou: Exception: interna"
                                            << "falhou: Exception: interna";
        QTest::newRow("prefix in the middle") << "Falha. Exception: tempo esgotado"
                                              << "Falha. tempo esgotado";
        QTest::newRow("lower layer unchanged") << "Connection refused"
                                               << "Connection refused";
        QTest::newRow("trimmed") << "  \nException:   Senha inválida \t"
                                 << "Senha inválida";
        QTest::newRow("no blank after colon") << "Exception:x"
                                              << "Exception:x";
        QTest::newRow("case matters") << "exception: x"
                                      << "exception: x";
        QTest::newRow("empty") << ""
                               << "";
    }
    void errorMessage() {
        QFETCH(QString, textForm);
        QFETCH(QString, expected);
        QCOMPARE(::errorMessage(textForm), expected);
    }

    void errorMessageOfFailures() {
        QCOMPARE(::errorMessage(ApiError(QStringLiteral("Erro 401"))), QStringLiteral("Erro 401"));
        QCOMPARE(::errorMessage(ApiError(QString())), QString());
        QCOMPARE(::errorMessage(ApiError(QStringLiteral("Exception: x"))),
                 QStringLiteral("Exception: x"));
        QCOMPARE(::errorMessage(NetworkError(QStringLiteral("Connection refused"))),
                 QStringLiteral("Connection refused"));
        QCOMPARE(::errorMessage(TypeError(QStringLiteral("\"id\": expected a whole number"))),
                 QStringLiteral("\"id\": expected a whole number"));
        // A failure from outside the program's own hierarchy goes by what().
        QCOMPARE(::errorMessage(std::runtime_error("Exception: falhou ")),
                 QStringLiteral("falhou"));
    }
};

QTEST_GUILESS_MAIN(TestErrors)
#include "tst_errors.moc"
