/*
 * Builds the shortcut table once and serves it in two forms: key sequences looked up by entry
 * name, and a list of maps for display. Both read the same table, so a key changed in buildTable()
 * changes in both. The tab entries come from ticketStatuses(), the rest are written out here.
 */
#include "keyboard/keyboard_shortcuts.h"

#include "ticket_status.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcShortcuts, "kovalinth.shortcuts", QtWarningMsg)

namespace {

// A free function has no class context for translation, so it names "KeyboardShortcuts" itself.
QString tr(const char* text) { return QCoreApplication::translate("KeyboardShortcuts", text); }

QList<KeyboardShortcut> buildTable() {
    const QString general = tr("Geral");
    const QString inbox = tr("Atendimentos");
    const QString conversation = tr("Conversa");
    QList<KeyboardShortcut> table{
        {QStringLiteral("help"), {QStringLiteral("F1"), QStringLiteral("Ctrl+/")},
         tr("Mostrar os atalhos do teclado"), general},
    };
    // One per tab, in the tabs' order: Ctrl+1 is the first tab.
    int number = 1;
    // The key follows the position, not the status: the third status gets Ctrl+3, and inserting
    // one before it moves it to Ctrl+4. The name is built from the code, so it survives such a
    // move.
    for (const TicketStatus& status : ticketStatuses()) {
        table.append({QStringLiteral("tab_") + status.code,
                      {QStringLiteral("Ctrl+%1").arg(number++)},
                      tr("Ir para a aba %1").arg(status.tabLabel), inbox});
    }
    // Names must be unique, since lookups stop at the first match, but sequences may repeat:
    // "search" and "find" both have Ctrl+F. The order here is the order entries() returns.
    table.append({
        {QStringLiteral("previousTicket"), {QStringLiteral("Alt+Up")},
         tr("Abrir o atendimento anterior da lista"), inbox},
        {QStringLiteral("nextTicket"), {QStringLiteral("Alt+Down")},
         tr("Abrir o próximo atendimento da lista"), inbox},
        {QStringLiteral("search"), {QStringLiteral("Ctrl+F")}, tr("Buscar nos atendimentos"),
         inbox},
        {QStringLiteral("refresh"), {QStringLiteral("F5")}, tr("Atualizar a lista"), inbox},
        {QStringLiteral("send"), {QStringLiteral("Ctrl+Return")}, tr("Enviar a mensagem"),
         conversation},
        {QStringLiteral("find"), {QStringLiteral("Ctrl+F")},
         tr("Buscar na conversa (com o teclado nela)"), conversation},
        {QStringLiteral("quickReplies"), {QStringLiteral("Ctrl+Shift+R")},
         tr("Respostas rápidas (ou \"/\" no início da mensagem)"), conversation},
        {QStringLiteral("emoji"), {QStringLiteral("Ctrl+.")}, tr("Emojis"), conversation},
        {QStringLiteral("attach"), {QStringLiteral("Ctrl+Shift+A")}, tr("Anexar arquivo ou foto"),
         conversation},
        {QStringLiteral("details"), {QStringLiteral("Ctrl+I")},
         tr("Detalhes e observações do atendimento"), conversation},
        {QStringLiteral("leaveMode"), {QStringLiteral("Escape")},
         tr("Cancelar a resposta ou a edição"), conversation},
    });
    return table;
}

}  // namespace

const QList<KeyboardShortcut>& KeyboardShortcuts::table() {
    // The descriptions are translated when the table is first asked for and then kept, so the
    // translations have to be installed before that first call.
    static const QList<KeyboardShortcut> table = buildTable();
    return table;
}

QStringList KeyboardShortcuts::sequences(const QString& name) {
    for (const KeyboardShortcut& entry : table())
        if (entry.name == name) return entry.sequences;
    // A misspelt name would otherwise just leave a shortcut without keys, so it is logged.
    qCWarning(lcShortcuts) << "no shortcut named" << name;
    return {};
}

QString KeyboardShortcuts::sequence(const QString& name) {
    // For "help", which has F1 and Ctrl+/, this gives F1. An unknown name gives an empty string,
    // after the warning from sequences().
    const QStringList all = sequences(name);
    return all.isEmpty() ? QString() : all.constFirst();
}

QVariantList KeyboardShortcuts::entries() {
    QVariantList entries;
    for (const KeyboardShortcut& entry : table()) {
        // All sequences of an entry are converted to the platform's own notation for display only;
        // on macOS, for instance, modifiers become symbols. Code that needs the portable text
        // takes it from sequences().
        QStringList keys;
        for (const QString& sequence : entry.sequences)
            keys.append(QKeySequence(sequence).toString(QKeySequence::NativeText));
        entries.append(QVariantMap{{QStringLiteral("group"), entry.group},
                                   {QStringLiteral("description"), entry.description},
                                   {QStringLiteral("keys"), keys}});
    }
    return entries;
}
