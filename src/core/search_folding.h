#pragma once
// foldedForSearch: a text as the forgiving searches compare it (quick replies, the find bar of a
// conversation): letter case and accents ignored, so "acao" finds "Ação" and "JOSE" finds
// "José". Each character folds on its own and stays one character ("ß" stays "ß"; a letter
// with its accent as a separate mark loses the mark), so a match in the folded text sits at the
// same place in the original, except where the original's marks were dropped (see
// foldedWithOffsets).

#include <QList>
#include <QString>
#include <QStringView>

[[nodiscard]] QString foldedForSearch(QStringView text);

// The folded text and, for each of its characters, where it came from in `text`, so a match
// found in the folded text can be drawn on the original.
struct FoldedText {
    QString text;
    QList<int> origins;  // origins[i]: index in the original of text[i]; one more at the end
};
[[nodiscard]] FoldedText foldedWithOffsets(QStringView text);
