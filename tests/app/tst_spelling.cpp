// The spelling check with the real Brazilian Portuguese dictionary (hunspell-pt-br): what is
// flagged in a few sentences (accents, capitals, numbers, money, links, e-mails and acronyms
// never), the suggestions, the attendant's own words kept per attendant, the check turned off
// and stored, no dictionary at all, and the underline drawn on a text document.

#include "preferences.h"
#include "spelling/spell_checker.h"
#include "spelling/spell_highlighter.h"
#include "spelling/spelling.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

const QString kOrigin = QStringLiteral("https://atende.example");

QStringList flagged(SpellChecker& checker, const QString& text) {
    QStringList words;
    for (const SpellWord& word : checker.misspelt(text)) words << text.mid(word.start, word.end - word.start);
    return words;
}

}  // namespace

class TestSpelling : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SpellChecker> m_checker;

private Q_SLOTS:
    void initTestCase() {
        m_checker = std::make_unique<SpellChecker>();
        if (!m_checker->available()) QSKIP("the pt_BR dictionary (hunspell-pt-br) is not installed");
    }

    void sentences_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("wrong");
        QTest::newRow("accents") << "Olá! Você já recebeu a informação? Não há problema." << QStringList{};
        QTest::newRow("capitals at a sentence's start") << "Amanhã Eu Vou Enviar. Obrigado." << QStringList{};
        QTest::newRow("numbers, money and dates")
            << "O boleto de R$150,00 vence em 12/05, na 2ª parcela, protocolo 2024-77ab." << QStringList{};
        QTest::newRow("links and e-mails")
            << "Acesse https://exemplo.com.br/pedidos?id=12 ou www.lojinha.com ou escreva para maria@exemplo.com"
            << QStringList{};
        QTest::newRow("acronyms") << "Informe o CPF e a chave PIX." << QStringList{};
        QTest::newRow("hyphen and apostrophe") << "Leve o guarda-chuva e a garrafa d'água." << QStringList{};
        QTest::newRow("misspelt words")
            << "Eu nao recebi a encomeda, voce pode verificar?"
            << QStringList{"nao", "encomeda", "voce"};
        QTest::newRow("misspelt capitalised") << "Encomeda atrasada" << QStringList{"Encomeda"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void sentences() {
        QFETCH(QString, text);
        QFETCH(QStringList, wrong);
        QCOMPARE(flagged(*m_checker, text), wrong);
    }

    void suggestionsOfferTheWord() {
        QVERIFY(m_checker->suggestions(QStringLiteral("encomeda")).contains(QStringLiteral("encomenda")));
        QVERIFY(m_checker->suggestions(QStringLiteral("nao")).contains(QStringLiteral("não")));
        QVERIFY(m_checker->suggestions(QString()).isEmpty());
    }

    // The attendant's own words: right once added, kept in their store, not another one's.
    void personalWordsPerAttendant() {
        const QString root = m_dir.filePath(QStringLiteral("words"));
        Spelling spelling(nullptr, root);
        spelling.open(kOrigin, 7);
        SpellChecker* checker = spelling.checker();
        QVERIFY(checker && checker->available());
        QCOMPARE(flagged(*checker, QStringLiteral("Bem-vindo ao Kovalinth")), QStringList{"Kovalinth"});
        spelling.addWord(QStringLiteral("Kovalinth"));
        QVERIFY(flagged(*checker, QStringLiteral("Bem-vindo ao Kovalinth")).isEmpty());

        Spelling again(nullptr, root);
        again.open(kOrigin, 7);
        QCOMPARE(again.personalWords(), QStringList{"Kovalinth"});
        QVERIFY(again.checker()->isCorrect(QStringLiteral("Kovalinth")));
        again.open(kOrigin, 8);
        QVERIFY(!again.checker()->isCorrect(QStringLiteral("Kovalinth")));
    }

    void turnedOffAndStored() {
        Preferences preferences(m_dir.filePath(QStringLiteral("preferences.json")));
        Spelling spelling(&preferences, QString());
        QVERIFY(spelling.enabled());
        QVERIFY(spelling.checker());
        QVERIFY(spelling.setEnabled(false));
        QVERIFY(!spelling.checker());
        Preferences reread(m_dir.filePath(QStringLiteral("preferences.json")));
        QVERIFY(!reread.spellCheck());
        QVERIFY(!Spelling(&reread, QString()).enabled());
    }

    // No dictionary: nothing is flagged, nothing fails.
    void noDictionary() {
        SpellChecker none({m_dir.filePath(QStringLiteral("nowhere"))});
        QVERIFY(!none.available());
        QVERIFY(none.misspelt(QStringLiteral("Eu nao sei")).isEmpty());
        QVERIFY(none.suggestions(QStringLiteral("nao")).isEmpty());
        QVERIFY(none.isCorrect(QStringLiteral("xyzzy")));
    }

    void underlineOnTheDocument() {
        Spelling spelling(nullptr, QString());
        // The dictionary is read on a worker: the first ask starts it and finds none yet.
        QVERIFY(!spelling.readyChecker());
        QTextDocument document(QStringLiteral("Tudo certo\nEu nao sei"));
        SpellHighlighter highlighter(&spelling, nullptr);
        highlighter.setDocument(&document);  // highlights once the event loop runs
        const QTextBlock second = document.findBlockByNumber(1);
        // Underlined once the dictionary is read (a second or so; more under the sanitizers).
        QTRY_COMPARE_WITH_TIMEOUT(second.layout()->formats().size(), 1, 60000);
        const QList<QTextLayout::FormatRange> formats = second.layout()->formats();
        QCOMPARE(formats.first().start, 3);
        QCOMPARE(formats.first().length, 3);
        QCOMPARE(formats.first().format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
        QVERIFY(document.firstBlock().layout()->formats().isEmpty());

        // The word under a position (the context menu), right after it included.
        document.setPlainText(QStringLiteral("Eu nao sei"));
        const QVariantMap found = highlighter.wordAt(6);
        QCOMPARE(found.value(QStringLiteral("word")).toString(), QStringLiteral("nao"));
        QVERIFY(found.value(QStringLiteral("misspelt")).toBool());
        QVERIFY(found.value(QStringLiteral("suggestions")).toStringList().contains(QStringLiteral("não")));
        QVERIFY(!highlighter.wordAt(1).value(QStringLiteral("misspelt")).toBool());

        // Turned off: the underline goes.
        spelling.setEnabled(false);
        QVERIFY(document.firstBlock().layout()->formats().isEmpty());
    }
};

QTEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
