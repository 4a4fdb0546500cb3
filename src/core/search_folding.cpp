#include "search_folding.h"

namespace {

// One character's folded form, or a null QChar when it is a mark to drop. Surrogates pass
// unchanged (emoji and the like have neither case nor accents that matter here).
QChar foldedChar(QChar ch) {
    const char16_t code = ch.unicode();
    if (code < 0x80) return (code >= 'A' && code <= 'Z') ? QChar(code + 32) : ch;
    if (ch.isSurrogate()) return ch;
    if (ch.category() == QChar::Mark_NonSpacing) return {};
    const QString decomposed = ch.decomposition();
    // Canonical decompositions only: "ª" or "ﬁ" (compatibility forms) stay as they are.
    const QChar base = !decomposed.isEmpty() && ch.decompositionTag() == QChar::Canonical
                           ? decomposed.at(0)
                           : ch;
    // A base that decomposes again ("ệ": "ẹ" and a circumflex) folds on.
    if (base != ch) return foldedChar(base);
    return ch.toCaseFolded();
}

}  // namespace

QString foldedForSearch(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text)
        if (const QChar folded = foldedChar(ch); !folded.isNull()) out.append(folded);
    return out;
}

FoldedText foldedWithOffsets(QStringView text) {
    FoldedText out;
    out.text.reserve(text.size());
    out.origins.reserve(text.size() + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const QChar folded = foldedChar(text[i]); !folded.isNull()) {
            out.text.append(folded);
            out.origins.append(int(i));
        }
    }
    out.origins.append(int(text.size()));
    return out;
}
