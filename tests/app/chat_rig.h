#pragma once
// The conversation screen's test rig: the screen rig signed in as attendant kMe, a scripted
// server that plays a small messages API per ticket (list, send, upload, edit), and a DraftStore
// that follows the session.

#include "record_json.h"
#include "screen_rig.h"
#include "screens/chat_screen/draft_store.h"
#include "wait_for.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <functional>

inline Ticket ticketOf(qint64 id, const QString& status = QStringLiteral("open")) {
    Ticket t;
    t.id = id;
    t.status = status;
    t.contact = Contact{id, QStringLiteral("Cliente %1").arg(id), QStringLiteral("+55 11 9000")};
    return t;
}

// The server's side of the conversations.
struct FakeMessagesApi {
    QHash<qint64, QList<QJsonObject>> lists;
    qint64 nextId = 1000;
    // The next send, upload or edit fails with this status (0: it succeeds).
    int failNext = 0;
    // Every list request fails with 500 while set.
    bool failLists = false;
    // The next this many list answers are computed at once but held back until the test
    // releases them (ScriptedServer::releaseHeld()).
    int holdLists = 0;

    CannedReply answer(const RecordedRequest& request) {
        static const QRegularExpression route(
            QStringLiteral("^/api/tickets/(\\d+)/(messages|upload)(?:/(\\d+))?$"));
        const auto match = route.match(QString::fromUtf8(request.target));
        if (!match.hasMatch()) return CannedReply::json(404, R"({"message": "Não encontrado"})");
        const qint64 ticket = match.captured(1).toLongLong();
        QList<QJsonObject>& list = lists[ticket];
        if (request.method == "GET") {
            if (failLists) return CannedReply::json(500, R"({"message": "Falhou"})");
            QJsonArray array;
            for (const QJsonObject& m : list) array.append(m);
            const CannedReply reply =
                CannedReply::json(200, QJsonDocument(array).toJson(QJsonDocument::Compact));
            if (holdLists > 0) {
                --holdLists;
                return reply.heldBack();
            }
            return reply;
        }
        if (failNext) {
            const int status = std::exchange(failNext, 0);
            return CannedReply::json(status, R"({"message": "O servidor recusou."})");
        }
        if (request.method == "PUT") {
            const qint64 id = match.captured(3).toLongLong();
            const QString body = QJsonDocument::fromJson(request.body).object().value("body").toString();
            for (QJsonObject& m : list) {
                if (m.value("id").toInteger() != id) continue;
                m.insert("body", body);
                m.insert("edited_at", "2024-05-01T10:30:00");
                return CannedReply::json(200, QJsonDocument(m).toJson(QJsonDocument::Compact));
            }
            return CannedReply::json(404, R"({"message": "Mensagem não encontrada"})");
        }
        QJsonObject created = messageJson(nextId++, "sent", QString());
        if (match.captured(2) == QLatin1String("upload")) {
            created.insert("body", multipartField(request.body, "caption"));
            created.insert("media_url", "/media/" + multipartFileName(request.body));
            const QString replied = multipartField(request.body, "replied_to_id");
            if (!replied.isEmpty()) created.insert("replied_to_id", replied.toLongLong());
        } else {
            const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
            created.insert("body", sent.value("body"));
            if (sent.contains("replied_to_id")) created.insert("replied_to_id", sent.value("replied_to_id"));
        }
        list.append(created);
        return CannedReply::json(201, QJsonDocument(created).toJson(QJsonDocument::Compact));
    }

    static QString multipartField(const QByteArray& body, const QByteArray& name) {
        const QByteArray head = "name=\"" + name + "\"";
        const qsizetype at = body.indexOf(head);
        if (at < 0) return {};
        const qsizetype start = body.indexOf("\r\n\r\n", at) + 4;
        return QString::fromUtf8(body.mid(start, body.indexOf("\r\n--", start) - start));
    }
    static QString multipartFileName(const QByteArray& body) {
        static const QRegularExpression name(QStringLiteral("filename=\"([^\"]*)\""));
        return name.match(QString::fromUtf8(body)).captured(1);
    }
};

struct ChatRig : ScreenRig {
    DraftStore drafts;
    FakeMessagesApi server;
    // Replies for routes other than the messages API, by "METHOD target" ("POST
    // /api/tickets/5/accept"); these win over the messages API.
    QHash<QByteArray, CannedReply> routes;

    ChatRig() {
        // Dialogs stay open until the test answers them, unless it sets `answer`.
        answer = nullptr;
        AppUser me;
        me.id = kMe;
        me.name = QStringLiteral("Ana Lima");
        waitOrThrow(auth.onLogin(me));
        drafts.follow(auth);
        api.server.setHandler([this](const RecordedRequest& r) {
            const auto route = routes.constFind(r.method + ' ' + r.target);
            return route != routes.constEnd() ? *route : server.answer(r);
        });
    }

    // The requests the server saw with this method whose path ends with `suffix`.
    QList<RecordedRequest> seen(const QByteArray& method, const QByteArray& suffix = {}) const {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : api.server.requests())
            if (r.method == method && r.target.endsWith(suffix)) out.append(r);
        return out;
    }
};
