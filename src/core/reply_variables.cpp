/*
 * Fills the variables of a quick reply in one pass from left to right. fillReplyVariables finds a
 * pair of braces, valueOf looks the name up in the context, and either the value or the typed text
 * goes to the output. Inserted values are not scanned again, so a contact called "{protocolo}"
 * appears just so.
 */
#include "reply_variables.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("ReplyVariables", text); }

// Trimming comes first, otherwise a leading space would give an empty name: " Ana Maria" becomes
// "Ana".
QString firstNameOf(const QString& name) {
    const QString trimmed = name.trimmed();
    const qsizetype space = trimmed.indexOf(QLatin1Char(' '));
    return space < 0 ? trimmed : trimmed.left(space);
}

// The value of `name`, or a null string when it is no variable or its value is unknown.
QString valueOf(QStringView name, const ReplyContext& context) {
    if (name == u"nome") return firstNameOf(context.contactName);
    if (name == u"nome_completo") return context.contactName.trimmed();
    if (name == u"protocolo") return context.protocol;
    if (name == u"atendente") return context.attendant.trimmed();
    if (name == u"saudacao") return context.localTime.isValid() ? greetingAt(context.localTime) : QString();
    return {};
}

}  // namespace

// An invalid time has hour -1 and would come out as "Boa noite", which is why valueOf checks
// validity before calling.
QString greetingAt(QTime localTime) {
    const int hour = localTime.hour();
    if (hour >= 5 && hour < 12) return tr("Bom dia");
    if (hour >= 12 && hour < 18) return tr("Boa tarde");
    return tr("Boa noite");
}

QString fillReplyVariables(const QString& text, const ReplyContext& context) {
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), at);
        if (open < 0) break;
        const qsizetype close = text.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0) break;
        // "{{nome}" leaves the first brace and fills the variable after it.
        const qsizetype innerOpen = text.lastIndexOf(QLatin1Char('{'), close);
        // In "Oi {{nome}!" the closing brace is at 9 and innerOpen is 4, so "Oi {" is copied and
        // the name is "nome". innerOpen is never before `open`, which keeps the length from going
        // negative.
        out.append(QStringView(text).mid(at, innerOpen - at));
        const QStringView name = QStringView(text).mid(innerOpen + 1, close - innerOpen - 1);
        const QString value = valueOf(name, context);
        if (value.isEmpty())
            out.append(QStringView(text).mid(innerOpen, close - innerOpen + 1));
        else
            out.append(value);
        at = close + 1;
    }
    // Copies the tail, including a brace that was never closed.
    out.append(QStringView(text).mid(at));
    return out;
}
