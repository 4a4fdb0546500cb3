// The composer's spelling check on a 2,000-character draft in one paragraph (the worst case:
// the whole paragraph is checked again at each keystroke): the first check (dictionary read,
// every word asked once), then the time per keystroke typed at the end, as the composer's
// highlighter spends it. Medians; prints figures only, never fails on a time. Without the
// pt_BR dictionary it says so and prints nothing else.

#include "spelling/spell_highlighter.h"
#include "spelling/spelling.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kSentence = QStringLiteral(
    "Olá, Maria! Seu pedido número 4521 já foi enviado pela transportadora e deve chegar até "
    "sexta-feira. Caso tenha alguma dúvida sobre a entrega, o boleto de R$150,00 ou a nota "
    "fiscal, é só responder esta mensagem que verificamos para você. ");

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    Spelling spelling(nullptr, QString());
    QElapsedTimer clock;
    clock.start();
    SpellChecker* checker = spelling.checker();
    const double loadMs = clock.nsecsElapsed() / 1e6;
    if (!checker || !checker->available()) {
        std::printf("Spelling: no pt_BR dictionary installed; nothing to measure\n");
        return 0;
    }

    QString draft;
    while (draft.size() < 2000) draft += kSentence;
    draft.truncate(2000);
    QTextDocument document;
    document.setPlainText(draft);
    SpellHighlighter highlighter(&spelling, nullptr);
    highlighter.setDocument(&document);
    clock.restart();
    highlighter.rehighlight();  // the first check of the whole draft
    const double firstMs = clock.nsecsElapsed() / 1e6;

    // Keystrokes at the end of the paragraph: letters, a blank after each word.
    const QString typed = QStringLiteral("obrigado pela preferencia e tenha um otimo dia ");
    std::vector<double> keystrokes;
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    for (int round = 0; round < 4; ++round) {
        for (const QChar ch : typed) {
            clock.restart();
            cursor.insertText(QString(ch));
            keystrokes.push_back(clock.nsecsElapsed() / 1e6);
        }
    }

    std::printf("Spelling check of a %d-character draft in one paragraph (pt_BR)\n", int(draft.size()));
    std::printf("  dictionary read                                     %8.1f ms\n", loadMs);
    std::printf("  first check of the whole draft                      %8.3f ms\n", firstMs);
    std::printf("  per keystroke, paragraph checked again (median)     %8.3f ms  (max %.3f ms, %zu keys)\n",
                median(keystrokes), *std::max_element(keystrokes.begin(), keystrokes.end()),
                keystrokes.size());
    return 0;
}
