/*
 * Links a text document to the spelling check: Qt calls highlightBlock() for the underlines, and
 * wordAt() looks up a single word on request. Both fetch the checker from m_spelling at each call
 * and treat a missing one as the check being off. Its two signals trigger a full rehighlight.
 */
#include "spelling/spell_highlighter.h"

#include "spelling/spelling.h"

#include <QTextBlock>
#include <QTextCharFormat>

SpellHighlighter::SpellHighlighter(QObject* parent)
    : SpellHighlighter(Spelling::instance(), parent) {}

SpellHighlighter::SpellHighlighter(Spelling* spelling, QObject* parent)
    : QSyntaxHighlighter(parent), m_spelling(spelling) {
    if (!m_spelling) return;
    connect(m_spelling, &Spelling::enabledChanged, this, &QSyntaxHighlighter::rehighlight);
    connect(m_spelling, &Spelling::wordsChanged, this, &QSyntaxHighlighter::rehighlight);
}

void SpellHighlighter::setQuickDocument(QQuickTextDocument* document) {
    if (document == m_quickDocument) return;
    m_quickDocument = document;
    setDocument(document ? document->textDocument() : nullptr);
    Q_EMIT quickDocumentChanged();
}

void SpellHighlighter::highlightBlock(const QString& text) {
    SpellChecker* checker = m_spelling ? m_spelling->readyChecker() : nullptr;
    // Qt resets the block's formats before this call, so returning early also removes old
    // underlines.
    if (!checker || !checker->available()) return;
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(QColor(0xE5, 0x39, 0x35));
    for (const SpellWord& word : checker->misspelt(text))
        setFormat(word.start, word.end - word.start, format);
}

QVariantMap SpellHighlighter::wordAt(int position) {
    QVariantMap answer{{QStringLiteral("misspelt"), false}};
    if (!document()) return answer;
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid()) return answer;
    const QString text = block.text();
    // Word offsets count from the block's start: with a block at 10, position 12 becomes 2, and
    // the block's position is added back for the answer.
    const int inBlock = position - block.position();
    for (const SpellWord& word : wordsToCheck(text)) {
        // Both ends match, so a cursor just after the last letter still finds its word: "casa" at
        // 0 to 4 answers for 4.
        if (inBlock < word.start || inBlock > word.end) continue;
        const QString found = text.mid(word.start, word.end - word.start);
        SpellChecker* checker = m_spelling ? m_spelling->readyChecker() : nullptr;
        // False when there is no checker, which also keeps the suggestions call below from using a
        // null pointer.
        const bool misspelt = checker && !checker->isCorrect(found);
        answer.insert(QStringLiteral("start"), block.position() + word.start);
        answer.insert(QStringLiteral("end"), block.position() + word.end);
        answer.insert(QStringLiteral("word"), found);
        answer.insert(QStringLiteral("misspelt"), misspelt);
        answer.insert(QStringLiteral("suggestions"),
                      misspelt ? checker->suggestions(found) : QStringList());
        break;
    }
    return answer;
}
