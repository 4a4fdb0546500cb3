#include "text_helpers.h"

#include <QTextBoundaryFinder>

namespace {

// The first `count` user-perceived characters (grapheme clusters) of a text, so that a
// surrogate pair, an accent written as a combining mark or an emoji sequence stays whole.
QStringView leadingCharacters(QStringView text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) break;
        end = next;
    }
    return text.left(end);
}

qsizetype characterCount(QStringView text, qsizetype atMost) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
    qsizetype n = 0;
    while (n < atMost && finder.toNextBoundary() >= 0) ++n;
    return n;
}

// The first and the last of the words that runs of white space separate; empty views when the
// text holds fewer than two words.
std::pair<QStringView, QStringView> firstAndLastWord(QStringView text) {
    text = text.trimmed();
    qsizetype firstEnd = 0;
    while (firstEnd < text.size() && !text[firstEnd].isSpace()) ++firstEnd;
    if (firstEnd == text.size()) return {};
    qsizetype lastStart = text.size();
    while (lastStart > 0 && !text[lastStart - 1].isSpace()) --lastStart;
    return {text.left(firstEnd), text.mid(lastStart)};
}

}  // namespace

QString resolveMediaUrl(const std::optional<QString>& path, const QString& origin) {
    if (!path) return QString();
    const QString trimmed = path->trimmed();
    if (trimmed.isEmpty()) return QString();
    if (trimmed.startsWith(QLatin1String("http://")) ||
        trimmed.startsWith(QLatin1String("https://")))
        return trimmed;
    if (trimmed.startsWith(QLatin1Char('/'))) return origin + trimmed;
    return origin + QLatin1Char('/') + trimmed;
}

QString initialsOf(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("?");
    const auto [first, last] = firstAndLastWord(name);
    if (first.isEmpty()) {
        // Taken from the name as passed, blanks included.
        const int take = characterCount(name, 2) == 1 ? 1 : 2;
        return leadingCharacters(name, take).toString().toUpper();
    }
    return (leadingCharacters(first, 1).toString() + leadingCharacters(last, 1).toString())
        .toUpper();
}

QString timeAgo(const std::optional<QDateTime>& moment, const QDateTime& now) {
    if (!moment) return QString();
    const Elapsed elapsed = elapsedOf(moment->msecsTo(now) / 1000);  // truncates toward zero
    switch (elapsed.unit) {
        case Elapsed::Now:
            return QStringLiteral("agora");
        case Elapsed::Minutes:
            return QString::number(elapsed.count) + QLatin1String("min");
        case Elapsed::Hours:
            return QString::number(elapsed.count) + QLatin1Char('h');
        case Elapsed::Days:
            return QString::number(elapsed.count) + QLatin1Char('d');
    }
    return {};
}

Elapsed elapsedOf(qint64 seconds) {
    if (seconds < 60) return {Elapsed::Now, 0};
    const qint64 minutes = seconds / 60;
    if (minutes < 60) return {Elapsed::Minutes, minutes};
    const qint64 hours = minutes / 60;
    if (hours < 24) return {Elapsed::Hours, hours};
    return {Elapsed::Days, hours / 24};
}
