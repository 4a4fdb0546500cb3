/*
 * Builds the highlighted text in one pass over the match ranges, left to right. A cursor holds how
 * much of the text is already written: the plain stretch before each match goes out escaped, then
 * the match inside its own span, and whatever remains follows after the loop.
 */
#include "screens/chat_screen/find_marks.h"

namespace {

// Yellow under black reads on every theme's bubbles, high contrast included; the current match
// is orange.
const QString kMarkOpen =
    QStringLiteral("<span style=\"background-color:#FFE066;color:#000000\">");
const QString kCurrentOpen =
    QStringLiteral("<span style=\"background-color:#FF9632;color:#000000\">");
const QString kClose = QStringLiteral("</span>");

void appendEscaped(QString& out, QStringView text) {
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '&': out += QLatin1String("&amp;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\n': out += QLatin1String("<br/>"); break;
        default: out += ch;
        }
    }
}

}  // namespace

QString markedRichText(const QString& text, const QList<TextRange>& ranges, int current) {
    QString out = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    out.reserve(text.size() + 40 + ranges.size() * 60);
    int at = 0;
    for (int i = 0; i < ranges.size(); ++i) {
        const TextRange& range = ranges[i];
        // A range that starts inside the last one, is empty or runs past the text is skipped, and
        // what it covers is written without its mark. After {0,3}, {2,5} is dropped because 2 < 3.
        if (range.start < at || range.end > text.size() || range.end <= range.start) continue;
        appendEscaped(out, QStringView(text).mid(at, range.start - at));
        out += i == current ? kCurrentOpen : kMarkOpen;
        appendEscaped(out, QStringView(text).mid(range.start, range.end - range.start));
        out += kClose;
        at = range.end;
    }
    appendEscaped(out, QStringView(text).mid(at));
    out += kClose;
    return out;
}
