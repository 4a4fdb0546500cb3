#pragma once
// The variables a quick reply may hold, filled for one conversation: {nome} (the contact's first
// name), {nome_completo}, {protocolo}, {atendente} (the signed-in attendant) and {saudacao}
// ("Bom dia", "Boa tarde" or "Boa noite" by the local time given, so tests choose the hour).
// A name in braces that is none of these is left as typed, braces and all, and so is a
// variable whose value is unknown (a contact without a name keeps "{nome}" for the attendant to
// see and fix before sending).

#include <QString>
#include <QTime>

struct ReplyContext {
    QString contactName;  // as the ticket has it
    QString protocol;
    QString attendant;
    QTime localTime;
};

// "Bom dia" from 05:00, "Boa tarde" from 12:00, "Boa noite" from 18:00 until 04:59.
[[nodiscard]] QString greetingAt(QTime localTime);

[[nodiscard]] QString fillReplyVariables(const QString& text, const ReplyContext& context);
