/*
 * Feeds each socket's bytes through a small parser driven by Qt's socket signals: they collect in
 * that socket's Connection until a head and then its body are complete, the request is recorded,
 * and a reply is chosen and written or parked for releaseHeld(). m_state holds the parser of each
 * socket not yet disconnected. Writing a reply can itself end the connection and free its parser,
 * so membership in m_state is checked again after an answer and before a late one.
 */
#include "scripted_server.h"

#include <QTcpSocket>

#include <sys/socket.h>

#include <algorithm>

namespace {

constexpr qint64 tailKeep = 4096;

QByteArray reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 307:
            return "Temporary Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 422:
            return "Unprocessable Content";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const QByteArray& line : headerLines) {
        const qsizetype colon = line.indexOf(':');
        // A line without a colon, or with nothing before it, has no name to match and is passed
        // over.
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    return headerCount(name) > 0;
}

int RecordedRequest::headerCount(const QByteArray& name) const {
    int count = 0;
    for (const QByteArray& line : headerLines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}

CannedReply CannedReply::json(int status, QByteArray body, QByteArray contentType) {
    CannedReply reply;
    reply.status = status;
    // A null type leaves the header out altogether; an empty but non-null one still sends it.
    if (!contentType.isNull()) reply.headers.append({"Content-Type", std::move(contentType)});
    reply.body = std::move(body);
    return reply;
}

CannedReply CannedReply::withMode(Mode mode) {
    CannedReply reply;
    reply.mode = mode;
    return reply;
}

// Parser state of one socket, kept between reads because a head or body may arrive in pieces.
// `remaining` counts the body bytes still to come and has meaning only while `inBody` is true.
struct ScriptedServer::Connection {
    int serial = 0;
    QByteArray buffer;
    bool inBody = false;
    qint64 remaining = 0;
    RecordedRequest current;
};

ScriptedServer::ScriptedServer(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedServer::onConnection);
    // Port 0 lets the system pick a free one, so servers can run side by side; origin() reads the
    // chosen port back.
    m_server.listen(QHostAddress::LocalHost, 0);
}

ScriptedServer::~ScriptedServer() {
    // The sockets die with m_server, after the members their handlers use; cut them loose first.
    for (auto it = m_state.begin(); it != m_state.end(); ++it) {
        // abort() emits disconnected, whose handler would take the entry out of m_state while this
        // loop walks it.
        it.key()->disconnect(this);
        it.key()->abort();
        delete it.value();
    }
    m_state.clear();
    m_server.close();
}

QString ScriptedServer::origin() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void ScriptedServer::enqueue(CannedReply reply) {
    m_queue.append(std::move(reply));
}

void ScriptedServer::setHandler(std::function<CannedReply(const RecordedRequest&)> handler) {
    m_handler = std::move(handler);
}

void ScriptedServer::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto* state = new Connection;
        state->serial = ++m_connections;
        m_state.insert(socket, state);
        if (m_stall) {
            // With no readyRead handler nothing drains the socket, and the cap stops Qt from
            // buffering the upload without end in its place.
            socket->setReadBufferSize(64 * 1024);
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            delete m_state.take(socket);
            // Deferred, since this runs inside a signal of the socket itself.
            socket->deleteLater();
        });
    }
}

void ScriptedServer::onReadable(QTcpSocket* socket) {
    Connection* state = m_state.value(socket);
    if (!state) return;
    state->buffer += socket->readAll();
    // One read may hold the end of one request and the start of the next, so parsing goes on until
    // the bytes run out.
    for (;;) {
        if (!state->inBody) {
            const qsizetype end = state->buffer.indexOf("\r\n\r\n");
            if (end < 0) return;
            const QList<QByteArray> lines = state->buffer.left(end).split('\n');
            state->buffer.remove(0, end + 4);
            state->current = RecordedRequest();
            state->current.connection = state->serial;
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            state->current.method = requestLine.value(0);
            state->current.target = requestLine.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                QByteArray line = lines[i];
                if (line.endsWith('\r')) line.chop(1);
                state->current.headerLines.append(line);
            }
            // A missing Content-Length reads as 0, which completes the request in this same pass
            // with an empty body.
            state->remaining = state->current.header("Content-Length").toLongLong();
            state->inBody = true;
        }
        const qint64 take = std::min<qint64>(state->remaining, state->buffer.size());
        RecordedRequest& request = state->current;
        // With a limit of 10, 8 bytes counted and 5 at hand, 2 go to the body and 3 to the tail.
        // Past the limit the difference is negative and clamps to 0. bodySize must still be the
        // count before this piece.
        const qint64 keep = std::clamp<qint64>(m_keepLimit - request.bodySize, 0, take);
        request.body += state->buffer.left(keep);
        if (take > keep) {
            request.bodyTail += state->buffer.mid(keep, take - keep);
            if (request.bodyTail.size() > tailKeep)
                request.bodyTail = request.bodyTail.right(tailKeep);
        }
        request.bodySize += take;
        state->buffer.remove(0, take);
        state->remaining -= take;
        if (state->remaining > 0) return;
        state->inBody = false;
        // Recorded before it is answered, so a handler already finds the request in requests().
        m_requests.append(request);
        answer(socket, request);
        // A reset or truncated reply has closed the socket by now, and its disconnected handler
        // has deleted `state`.
        if (!m_state.contains(socket)) return;
    }
}

void ScriptedServer::answer(QTcpSocket* socket, const RecordedRequest& request) {
    CannedReply reply;
    if (!m_queue.isEmpty()) {
        reply = m_queue.takeFirst();
    } else if (m_handler) {
        reply = m_handler(request);
    } else {
        reply = CannedReply::json(599, "{\"message\": \"no scripted reply\"}");
    }

    if (reply.held) {
        m_held.append({QPointer<QTcpSocket>(socket), reply});
        return;
    }
    write(socket, reply);
}

void ScriptedServer::releaseHeld(int which) {
    if (which < 0 || which >= m_held.size()) return;
    // Taking an entry moves later ones down: after releaseHeld(0), the reply that was at 1 is at
    // 0.
    auto [socket, reply] = m_held.takeAt(which);
    // The pointer turns null only once the socket is deleted, which comes later than the
    // disconnect; the lookup covers the time between. A reply whose socket is gone is dropped.
    if (socket && m_state.contains(socket)) write(socket, reply);
}

void ScriptedServer::write(QTcpSocket* socket, const CannedReply& reply) {
    switch (reply.mode) {
        case CannedReply::Mode::Hang:
            return;
        case CannedReply::Mode::Reset: {
            // A zero linger time makes close() send RST instead of FIN.
            const linger hard{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard,
                         sizeof hard);
            socket->abort();
            return;
        }
        case CannedReply::Mode::Normal:
        case CannedReply::Mode::Truncate:
            break;
    }

    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : reply.headers) {
        out += name + ": " + value + "\r\n";
        hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
    }
    // A truncated reply with a 20-byte body announces 120, so the client still expects 100 bytes
    // when the connection ends. A Content-Length among the reply's own headers takes precedence
    // over this figure.
    const qint64 announced =
        reply.body.size() + (reply.mode == CannedReply::Mode::Truncate ? 100 : 0);
    if (!hasLength) out += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    out += "\r\n" + reply.body;
    socket->write(out);
    if (reply.mode == CannedReply::Mode::Truncate) {
        // Everything is written by flush() on loopback; shutdown() sends the FIN at once.
        socket->flush();
        ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
        socket->abort();
    }
}
