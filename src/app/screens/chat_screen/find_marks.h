#pragma once
// The find bar's marks on a message's text: the text as rich text, escaped, its line breaks and
// runs of blanks kept as the plain text draws them, each match on a highlight and the current
// one on a stronger one. A bubble draws this in place of its plain text only while it has a
// match, so the plain text stays the rule.

#include <QList>
#include <QString>

struct TextRange {
    int start = 0;  // in the original text
    int end = 0;    // one past the last character
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// `current` is the index in `ranges` drawn as the current match, -1 for none. Ranges are sorted
// and do not overlap.
[[nodiscard]] QString markedRichText(const QString& text, const QList<TextRange>& ranges,
                                     int current);
