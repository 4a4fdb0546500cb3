/*
 * Converts quick replies between their list form and JSON, for the attendant's own store and for
 * shared files. Both readers pass entries through replyFrom(), but differ in strictness: the
 * store's reader drops a bad entry, while the import refuses the whole file. Both writers produce
 * the same object shape. The functions hold no state and save nothing, so the caller merges an
 * import with mergedQuickReplies() and stores the result.
 */
#include "quick_replies.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QuickReplies", text); }

const QString kReplies = QStringLiteral("replies");
const QString kName = QStringLiteral("name");
const QString kText = QStringLiteral("text");

// A value that is no object, or a field that is no string, reads as empty, so one test covers
// every malformed shape. The name is trimmed (" boleto " becomes "boleto"), while the text keeps
// its spaces and line breaks and is trimmed only for the test.
std::optional<QuickReply> replyFrom(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const QString name = object.value(kName).toString().trimmed();
    const QString text = object.value(kText).toString();
    if (name.isEmpty() || text.trimmed().isEmpty()) return std::nullopt;
    return QuickReply{name, text};
}

QJsonArray arrayOf(const QList<QuickReply>& replies) {
    QJsonArray array;
    for (const QuickReply& reply : replies)
        array.append(QJsonObject{{kName, reply.name}, {kText, reply.text}});
    return array;
}

}  // namespace

QList<QuickReply> exampleQuickReplies() {
    return {
        {tr("saudacao"), tr("{saudacao}, {nome}! Meu nome é {atendente}. Como posso ajudar?")},
        {tr("protocolo"), tr("O protocolo do seu atendimento é {protocolo}.")},
        {tr("aguarde"), tr("Só um momento, por favor, que já verifico para você.")},
        {tr("encerramento"),
         tr("Posso ajudar em algo mais, {nome}? Obrigado pelo contato e tenha um ótimo dia!")},
    };
}

std::optional<QList<QuickReply>> quickRepliesFromJson(const QJsonObject& kept) {
    // An empty list and no list are different answers: {"replies": []} gives an empty list, {}
    // gives nullopt.
    if (!kept.value(kReplies).isArray()) return std::nullopt;
    QList<QuickReply> replies;
    for (const QJsonValue& value : kept.value(kReplies).toArray())
        if (std::optional<QuickReply> reply = replyFrom(value)) replies.append(std::move(*reply));
    return replies;
}

QJsonObject quickRepliesToJson(const QList<QuickReply>& replies) {
    return QJsonObject{{kReplies, arrayOf(replies)}};
}

QByteArray exportQuickReplies(const QList<QuickReply>& replies) {
    return QJsonDocument(quickRepliesToJson(replies)).toJson(QJsonDocument::Indented);
}

std::variant<QList<QuickReply>, QString> importQuickReplies(const QByteArray& bytes) {
    // Tested before parsing, so an oversized file costs no parse. The limit itself is allowed:
    // 4194304 bytes pass, one more is refused.
    if (bytes.size() > kQuickReplyFileLimit)
        return tr("O arquivo é grande demais para uma lista de respostas rápidas.");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return tr("O arquivo não é um JSON válido (posição %1: %2).")
            .arg(error.offset)
            .arg(error.errorString());
    // The exported shape, or a bare list of replies.
    const QJsonArray array = document.isArray() ? document.array()
                             : document.object().value(kReplies).toArray();
    // The array is empty both when "replies" is missing and when it is [], so this test has to
    // precede the isEmpty() one for each case to get its own message.
    if (!document.isArray() && !document.object().value(kReplies).isArray())
        return tr("O arquivo não tem uma lista de respostas rápidas (\"replies\").");
    if (array.isEmpty()) return tr("O arquivo não tem nenhuma resposta rápida.");
    QList<QuickReply> replies;
    // All or nothing: if the third of five entries is bad, the two already collected are discarded
    // and the message names reply 3, counted from one.
    for (qsizetype i = 0; i < array.size(); ++i) {
        std::optional<QuickReply> reply = replyFrom(array.at(i));
        if (!reply)
            return tr("A resposta %1 do arquivo não tem nome ou texto.").arg(i + 1);
        replies.append(std::move(*reply));
    }
    return replies;
}

// Works on its own copy of the list, so the caller's changes only when it takes the result. The
// saved name keeps its spelling: "Boleto" merged with an imported "boleto" stays "Boleto" with the
// new text. The search also sees replies appended in this loop, so of two new imported replies
// with one name, the later text wins.
QList<QuickReply> mergedQuickReplies(QList<QuickReply> into, const QList<QuickReply>& imported) {
    for (const QuickReply& reply : imported) {
        const auto same = std::find_if(into.begin(), into.end(), [&](const QuickReply& kept) {
            return kept.name.compare(reply.name, Qt::CaseInsensitive) == 0;
        });
        if (same != into.end())
            same->text = reply.text;
        else
            into.append(reply);
    }
    return into;
}
