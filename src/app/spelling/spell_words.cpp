/*
 * Cuts the text into blank-free chunks, drops those that look like links, and scans the rest for
 * runs of letters, digits and joiners. A run is kept unless a digit spoils it or it is a short
 * acronym. Positions inside a chunk get chunkStart added, so the results index the whole text.
 */
#include "spelling/spell_words.h"

namespace {

// Marks count so that a letter followed by a separate combining accent stays within one word.
bool isWordChar(QChar ch) { return ch.isLetter() || ch.isMark(); }

bool isJoiner(QChar ch) {
    return ch == QLatin1Char('\'') || ch == QChar(0x2019) || ch == QLatin1Char('-');
}

// A run without blanks that is a link, an address or an e-mail.
bool isLinkLike(QStringView chunk) {
    return chunk.contains(u"://") || chunk.startsWith(u"www.", Qt::CaseInsensitive) ||
           chunk.contains(QLatin1Char('@'));
}

bool isAcronym(QStringView word) {
    // The size includes joiners, while the case test looks at letters only: "A-B" passes, and so
    // does a lone capital such as "O".
    if (word.size() > 5) return false;
    for (const QChar ch : word)
        if (ch.isLetter() && !ch.isUpper()) return false;
    return true;
}

}  // namespace

QList<SpellWord> wordsToCheck(QStringView text) {
    QList<SpellWord> words;
    const int size = int(text.size());
    int at = 0;
    while (at < size) {
        // One blank-free chunk at a time: links and numbers are judged whole.
        while (at < size && text[at].isSpace()) ++at;
        const int chunkStart = at;
        while (at < size && !text[at].isSpace()) ++at;
        const QStringView chunk = text.mid(chunkStart, at - chunkStart);
        if (chunk.isEmpty() || isLinkLike(chunk)) continue;
        int i = 0;
        const int length = int(chunk.size());
        while (i < length) {
            while (i < length && !isWordChar(chunk[i]) && !chunk[i].isDigit()) ++i;
            const int start = i;
            bool digit = false;
            while (i < length) {
                const QChar ch = chunk[i];
                if (isWordChar(ch)) {
                    ++i;
                } else if (ch.isDigit()) {
                    digit = true;
                    ++i;
                } else if (isJoiner(ch) && i > start && i + 1 < length && isWordChar(chunk[i + 1])) {
                    // A joiner stays only inside a run and before a letter: "guarda-chuva" is one
                    // word from 0 to 12, while the closing quote of 'casa' ends the word at 5.
                    ++i;
                } else {
                    break;
                }
            }
            // A digit glued before or after ("R$50", "2ª") spoils the whole run.
            if (i < length && (chunk[i].isDigit() || chunk[i] == QChar(0xAA) || chunk[i] == QChar(0xBA)))
                digit = true;
            const QStringView word = chunk.mid(start, i - start);
            if (!word.isEmpty() && !digit && !isAcronym(word))
                words.append({chunkStart + start, chunkStart + i});
            if (i == start) ++i;
        }
    }
    return words;
}
