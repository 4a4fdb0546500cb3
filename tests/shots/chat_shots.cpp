// Screenshots of the conversation against a running demo server, in one theme: the showcase
// conversation (every kind of bubble, sent and received) at its end and at its top, its voice
// message playing, a waiting ticket with the view-only notice, the composer in reply and in edit
// mode with an attachment, the action sheet of an own and of a received message, the image preview, the questions of the
// message and ticket actions (delete, forward picker, finish, return to the queue, transfer,
// reject), the ticket's "Ações" menu and the details sheet; the quick-reply list, the emoji
// panel, a misspelt word's menu, the find bar, the keyboard sheet and the settings' quick
// replies. Every question is dismissed, so nothing changes on the server. The window holds the
// conversation alone, as a page.
//
// With "days" after the theme, against a server seeded with a long conversation (--messages),
// only the day chips instead: a chip between two days, and the chip kept at the top while
// scrolling through a day.
//
//   chat_shots ORIGIN OUT_DIR THEME [days]      (THEME: dark, light or hc)

#include "api_service.h"
#include "app_context.h"
#include "auth_state.h"
#include "screens/chat_screen/chat_screen_state.h"
#include "spin.h"
#include "preferences.h"
#include "voice_with_output.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

namespace {

const QByteArray kWindow = R"(
import QtQuick
import QtQuick.Controls
import Kovalinth
AppWindow {
    width: 960
    height: 1040
    StackView {
        id: stack
        objectName: "stack"
        anchors.fill: parent
    }
}
)";

// Starts a flow that waits for a dialog, without waiting for it.
void run(const std::function<QCoro::Task<>()>& flow) {
    [](QCoro::Task<> task) -> QCoro::Task<> { co_await std::move(task); }(flow());
}

template <typename T>
T wait(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

}  // namespace

int main(int argc, char** argv) {
    const bool daysOnly = argc == 5 && qstrcmp(argv[4], "days") == 0;
    if (argc != 4 && !daysOnly) {
        std::fprintf(stderr, "usage: chat_shots ORIGIN OUT_DIR THEME [days]\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString theme = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(out);

    AppOptions options;
    options.origin = *ServerOrigin::parse(QString::fromLocal8Bit(argv[1]));
    options.preferencesPath = home.filePath(QStringLiteral("config/preferences.json"));
    options.tokenFolder = home.filePath(QStringLiteral("token"));
    options.executablePath = home.filePath(QStringLiteral("bin/kovalinth"));
    AppContext context(options);
    AuthState& auth = context.auth();
    wait(auth.boot());
    wait(auth.setTheme(theme));
    AppUser user = wait(auth.api().login(QStringLiteral("ana.lima@demo.test"), QStringLiteral("demo1234")));
    wait(auth.onLogin(std::move(user)));
    const QList<Ticket> open = wait(auth.api().tickets(QStringLiteral("open")));
    const QList<Ticket> queue = wait(auth.api().tickets(QStringLiteral("queue")));
    if (open.isEmpty() || queue.isEmpty()) {
        std::fprintf(stderr, "chat_shots: the demo server has no tickets\n");
        return 1;
    }

    QQmlEngine engine;
    QQmlComponent windowComponent(&engine);
    windowComponent.setData(kWindow, QUrl(QStringLiteral("qrc:/shots/Window.qml")));
    std::unique_ptr<QObject> root(windowComponent.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        std::fprintf(stderr, "chat_shots: %s\n", qPrintable(windowComponent.errorString()));
        return 1;
    }
    auto* stack = root->findChild<QQuickItem*>(QStringLiteral("stack"));
    QQmlComponent chatComponent(&engine);
    chatComponent.setData("import Kovalinth\nChatScreen {}", QUrl(QStringLiteral("qrc:/shots/Chat.qml")));

    QQuickItem* screen = nullptr;
    ChatScreenState* state = nullptr;
    const auto show = [&](const Ticket& ticket) {
        delete screen;
        screen = qobject_cast<QQuickItem*>(chatComponent.createWithInitialProperties(
            {{QStringLiteral("ticket"), QVariant::fromValue(ticket)}, {QStringLiteral("embedded"), false}}));
        screen->setParentItem(stack);
        screen->setSize(stack->size());
        state = screen->findChild<ChatScreenState*>(QStringLiteral("chatState"));
        spinUntil([&] { return !state->loading(); }, 20000);
        spinFor(2500);  // pictures fetched, the jump to the end done
    };
    const auto shot = [&](const QString& name) {
        spinFor(400);
        const QString path = QDir(out).filePath(name + QLatin1Char('-') + theme + QStringLiteral(".png"));
        window->grabWindow().save(path);
        std::printf("  %s\n", qPrintable(path));
    };
    // Closes the dialog of that QML type, as Escape would.
    const auto closePopup = [&](const QString& type) {
        for (QObject* object : window->findChildren<QObject*>())
            if (QString::fromLatin1(object->metaObject()->className()).startsWith(type))
                QMetaObject::invokeMethod(object, "close");
        spinFor(400);
    };
    const auto list = [&] { return screen->findChild<QQuickItem*>(QStringLiteral("messageList")); };

    show(open.first());
    if (daysOnly) {
        // The last chip before the showcase: between two days of the long conversation.
        MessageListModel& rows = *state->messages();
        int chip = -1;
        for (int row = rows.rowCount() - 1; row > 0 && chip < 0; --row)
            if (!rows.index(row).data(MessageListModel::DayTextRole).toString().isEmpty()) chip = row;
        if (chip < 0) {
            std::fprintf(stderr, "chat_shots: the conversation has one day only\n");
            return 1;
        }
        QMetaObject::invokeMethod(list(), "positionViewAtIndex", Q_ARG(int, chip), Q_ARG(int, 1));
        shot(QStringLiteral("chat-days"));
        // A few rows into that day: the chip stays at the top.
        QMetaObject::invokeMethod(list(), "positionViewAtIndex", Q_ARG(int, chip + 4), Q_ARG(int, 1));
        shot(QStringLiteral("chat-day-pinned"));
        delete screen;
        return 0;
    }
    shot(QStringLiteral("chat-end"));
    QMetaObject::invokeMethod(list(), "positionViewAtBeginning");
    shot(QStringLiteral("chat-top"));
    QMetaObject::invokeMethod(list(), "positionViewAtIndex",
                              Q_ARG(int, state->messages()->rowCount() / 2 + 1), Q_ARG(int, 1));
    shot(QStringLiteral("chat-middle"));

    // A received text, the attendant's own text, and a picture of the showcase.
    const QList<Message>& messages = state->messages()->messages();
    int received = -1, mine = -1, picture = -1;
    for (int i = 0; i < messages.size(); ++i) {
        const Message& m = messages[i];
        if (m.deleted_at || m.isSystem()) continue;
        if (received < 0 && m.type == QLatin1String("received") && m.body && !m.body->isEmpty() && !m.media_url)
            received = i;
        if (state->mayChange(m) && m.body && !m.body->isEmpty() && !m.media_url) mine = i;
        if (picture < 0 && m.media_type == QLatin1String("image")) picture = i;
    }
    // Reactions on a sent and a received bubble of the showcase.
    for (const bool sent : {false, true}) {
        for (int i = messages.size() - 1; i >= 0; --i) {
            if (messages[i].reactions.isEmpty() || messages[i].isSent() != sent) continue;
            QMetaObject::invokeMethod(list(), "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, 1));
            shot(sent ? QStringLiteral("chat-reactions-sent") : QStringLiteral("chat-reactions"));
            break;
        }
    }
    // The voice message, playing.
    for (int i = 0; i < messages.size(); ++i) {
        if (messages[i].media_type != QLatin1String("audio")) continue;
        VoicePlayer* voice = state->voice();
        voice->setBackendFactory(
            [] { return VoiceBackendWithOutput::from(QStringLiteral(KOVALINTH_AUDIO_MODULE_PATH)); });
        QMetaObject::invokeMethod(list(), "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, 1));
        spinFor(100);
        voice->toggle(QUrl(state->messages()->index(i).data(MessageListModel::MediaUrlRole).toString()));
        QElapsedTimer waited;
        waited.start();
        while (voice->position() < 300 && voice->state() != VoicePlayer::Failed && waited.elapsed() < 5000)
            spinFor(20);
        shot(QStringLiteral("chat-voice-playing"));
        voice->stop();
        break;
    }
    QFile attachment(home.filePath(QStringLiteral("contrato-assinado.pdf")));
    attachment.open(QIODevice::WriteOnly);
    attachment.write("%PDF-1.4\n");
    attachment.close();

    if (received >= 0) {
        state->composer()->setText(QStringLiteral("Temos sim! Segue o contrato para assinatura."));
        state->startReply(messages[received]);
        state->attachFile(attachment.fileName());
        shot(QStringLiteral("composer-reply"));
        state->composer()->closeContext();
        state->composer()->clearAttachment();
    }
    if (mine >= 0) {
        state->startEdit(messages[mine]);
        state->attachFile(attachment.fileName());
        shot(QStringLiteral("composer-edit"));
        state->composer()->closeContext();
        state->composer()->clearAttachment();
    }
    if (mine >= 0) {
        QMetaObject::invokeMethod(list(), "positionViewAtIndex", Q_ARG(int, mine), Q_ARG(int, 1));
        state->startShowActions(mine);
        shot(QStringLiteral("action-sheet"));
        closePopup(QStringLiteral("MessageActionSheet"));
        spinFor(400);
    }
    if (received >= 0) {
        QMetaObject::invokeMethod(list(), "positionViewAtIndex", Q_ARG(int, received), Q_ARG(int, 1));
        state->startShowActions(received);
        shot(QStringLiteral("action-sheet-received"));
        closePopup(QStringLiteral("MessageActionSheet"));
    }
    if (mine >= 0) {
        run([&] { return state->deleteMessage(messages[mine]); });
        shot(QStringLiteral("dialog-delete"));
        closePopup(QStringLiteral("ConfirmDialog"));
    }
    if (received >= 0) {
        run([&] { return state->forwardMessage(messages[received]); });
        spinFor(800);
        shot(QStringLiteral("dialog-forward"));
        closePopup(QStringLiteral("RowPicker"));
    }
    if (QObject* menu = screen->findChild<QObject*>(QStringLiteral("ticketMenu"))) {
        QMetaObject::invokeMethod(menu, "open");
        shot(QStringLiteral("ticket-menu"));
        QMetaObject::invokeMethod(menu, "close");
        spinFor(400);
    }
    state->workflow()->startClose();
    shot(QStringLiteral("dialog-finish"));
    closePopup(QStringLiteral("ConfirmDialog"));
    state->workflow()->startReturnToQueue();
    shot(QStringLiteral("dialog-return"));
    closePopup(QStringLiteral("ConfirmDialog"));
    state->workflow()->startTransfer();
    spinFor(800);
    shot(QStringLiteral("dialog-transfer"));
    closePopup(QStringLiteral("TransferDialog"));
    // The attendant's tools over the composer and in the header.
    {
        auto* field = screen->findChild<QQuickItem*>(QStringLiteral("messageField"));
        auto* composer = screen->findChild<QQuickItem*>(QStringLiteral("composer"));
        field->forceActiveFocus();
        state->composer()->setText(QStringLiteral("/"));
        shot(QStringLiteral("quick-replies"));
        state->quickReplies()->close();
        state->composer()->setText(QStringLiteral("Obrigado pelo contato "));
        QMetaObject::invokeMethod(composer, "openEmoji");
        shot(QStringLiteral("emoji-panel"));
        QMetaObject::invokeMethod(screen->findChild<QObject*>(QStringLiteral("emojiPanel")), "close");
        spinFor(400);
        // A misspelt word underlined, and its menu.
        state->composer()->setText(QStringLiteral("Eu nao recebi a encomeda ainda"));
        spinFor(300);
        QMetaObject::invokeMethod(composer, "openSpellMenu", Q_ARG(QVariant, 19));
        shot(QStringLiteral("spelling-menu"));
        QMetaObject::invokeMethod(screen->findChild<QObject*>(QStringLiteral("spellMenu")), "close");
        state->composer()->setText(QString());
        // The find bar on a word of the first received text.
        const QString word = received >= 0 ? messages[received].body->section(QLatin1Char(' '), 0, 0)
                                           : QStringLiteral("a");
        state->find()->open();
        state->find()->setQuery(word);
        shot(QStringLiteral("find-bar"));
        state->find()->close();
    }
    {
        QQmlComponent sheetComponent(&engine);
        sheetComponent.setData("import Kovalinth\nShortcutSheet {}", QUrl(QStringLiteral("qrc:/shots/Sheet.qml")));
        std::unique_ptr<QObject> sheet(sheetComponent.createWithInitialProperties(
            {{QStringLiteral("parent"), QVariant::fromValue(window->contentItem())}}));
        QMetaObject::invokeMethod(sheet.get(), "open");
        shot(QStringLiteral("shortcut-sheet"));
        QMetaObject::invokeMethod(sheet.get(), "close");
        spinFor(400);
    }
    state->notes()->setObservations(QStringLiteral("Cliente prefere contato pela manhã.\nEnviar a proposta revisada."));
    state->notes()->show();
    shot(QStringLiteral("details-sheet"));
    closePopup(QStringLiteral("TicketDetailsSheet"));

    if (picture >= 0) {
        const QModelIndex at = state->messages()->index(picture);
        state->startImagePreview(at.data(MessageListModel::MediaUrlRole).toString());
        spinFor(2000);
        shot(QStringLiteral("image-preview"));
        closePopup(QStringLiteral("ImagePreview"));
    }

    // The settings' quick replies, the form open on a new one.
    if (QObject* sheet = screen->findChild<QObject*>(QStringLiteral("ticketDetailsSheet")))
        QMetaObject::invokeMethod(sheet, "close");
    {
        QQmlComponent settingsComponent(&engine);
        settingsComponent.setData("import Kovalinth\nSettingsScreen {}", QUrl(QStringLiteral("qrc:/shots/Settings.qml")));
        std::unique_ptr<QQuickItem> settings(qobject_cast<QQuickItem*>(settingsComponent.create()));
        settings->setParentItem(stack);
        settings->setSize(stack->size());
        settings->setZ(10);
        spinFor(1500);
        auto* section = settings->findChild<QQuickItem*>(QStringLiteral("quickReplySection"));
        QMetaObject::invokeMethod(section, "edit", Q_ARG(QVariant, -1), Q_ARG(QVariant, QStringLiteral("frete")),
                                  Q_ARG(QVariant, QStringLiteral("{saudacao}, {nome}! O frete é grátis acima de R$ 200.")));
        // The section's heading at the top of the page.
        // column, the Flickable's content item, the Flickable
        auto* scroller = section->parentItem()->parentItem()->parentItem();
        const qreal top = section->mapToItem(section->parentItem(), QPointF(0, 0)).y() - 48;
        const qreal most = scroller->property("contentHeight").toReal() - scroller->height();
        scroller->setProperty("contentY", std::max(0.0, std::min(top, most)));
        shot(QStringLiteral("settings-quick-replies"));
    }

    delete screen;
    screen = nullptr;
    show(queue.first());
    shot(QStringLiteral("view-only"));
    state->workflow()->startReject();
    shot(QStringLiteral("dialog-reject"));
    closePopup(QStringLiteral("ChoiceDialog"));
    delete screen;
    return 0;
}
