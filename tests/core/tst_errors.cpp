// The display text of failures.
#include "errors.h"

#include <QTest>

#include <stdexcept>

// Checks how errorMessage() turns a failure into display text. Plain text and exceptions from
// outside the program's hierarchy lose the first "Exception: " and the blanks around the rest,
// while an ApiError keeps that prefix. The string rules are covered by a table, the exception
// types by direct calls, which also follow the key path that a TypeError gathers as it passes
// outward through nested records.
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
        // The marker is removed wherever it first occurs, not just at the start.
        QTest::newRow("prefix in the middle") << "Falha. Exception: tempo esgotado"
                                              << "Falha. tempo esgotado";
        QTest::newRow("lower layer unchanged") << "Não foi possível conectar ao servidor."
                                               << "Não foi possível conectar ao servidor.";
        // Trimming comes after the removal: the marker takes one blank with it, and the two left
        // before "Senha" go with the outer ones.
        QTest::newRow("trimmed") << "  \nException:   Senha inválida \t"
                                 << "Senha inválida";
        // The blank after the colon is part of the marker, so without it nothing is removed.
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
        // The leading :: is needed because the test slot of the same name hides the free function
        // inside this class.
        QCOMPARE(::errorMessage(textForm), expected);
    }

    void errorMessageOfFailures() {
        QCOMPARE(::errorMessage(ApiError(QStringLiteral("Erro 401"))), QStringLiteral("Erro 401"));
        QCOMPARE(::errorMessage(ApiError(QString())), QString());
        // A server's own words are shown as sent, even when they begin with the marker; the
        // std::runtime_error at the end loses it.
        QCOMPARE(::errorMessage(ApiError(QStringLiteral("Exception: x"))),
                 QStringLiteral("Exception: x"));
        QCOMPARE(
            ::errorMessage(NetworkError(QStringLiteral(" O servidor não respondeu a tempo.\n"))),
            QStringLiteral("O servidor não respondeu a tempo."));
        // A type error keeps its key path, so a nested record's failure names where it was.
        const TypeError inner(QStringLiteral("O campo \"%1\" deveria ser um texto."),
                              QStringLiteral("phone"));
        QCOMPARE(::errorMessage(inner), QStringLiteral("O campo \"phone\" deveria ser um texto."));
        // Each within() puts its key in front, so the calls run from the inside out: "phone",
        // "contact.phone", "ticket.contact.phone".
        QCOMPARE(::errorMessage(inner.within(u"contact").within(u"ticket")),
                 QStringLiteral("O campo \"ticket.contact.phone\" deveria ser um texto."));
        // Without a key there is nothing to fill in: within() adds no path, and the "%1" stays as
        // literal text.
        const TypeError keyless(QStringLiteral("Sem campo: 100%1"));
        QCOMPARE(keyless.within(u"x").textForm(), QStringLiteral("Sem campo: 100%1"));
        // A key that itself holds "%1" is shown as it is.
        QCOMPARE(TypeError(QStringLiteral("O campo \"%1\" falta."), QStringLiteral("a%1b"))
                     .within(u"%2")
                     .textForm(),
                 QStringLiteral("O campo \"%2.a%1b\" falta."));
        // A failure from outside the program's own hierarchy goes by what().
        QCOMPARE(::errorMessage(std::runtime_error("Exception: falhou ")),
                 QStringLiteral("falhou"));
    }
};

QTEST_GUILESS_MAIN(TestErrors)
#include "tst_errors.moc"
