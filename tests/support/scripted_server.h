#pragma once
// A loopback HTTP/1.1 peer for wire-level tests. It records every request as it arrived (method,
// target, raw header lines in order, body bytes, which connection carried it) and answers with
// canned replies, in order, or from a handler. A reply can also cut its body short, reset the
// connection, or never come. Connections are kept alive, as a real server would, so tests can
// see connection reuse.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include <functional>
#include <utility>

class QTcpSocket;

struct RecordedRequest {
    QByteArray method;
    QByteArray target;              // path and query as sent
    QList<QByteArray> headerLines;  // "Name: value", as on the wire
    QByteArray body;                // the first bodyKeepLimit() bytes
    QByteArray bodyTail;            // the last bytes, when the body was longer than the limit
    qint64 bodySize = 0;
    int connection = 0;  // 1 for the first connection accepted, 2 for the next, ...

    // The value of the first header of that name (any case); null when absent.
    [[nodiscard]] QByteArray header(const QByteArray& name) const;
    [[nodiscard]] bool hasHeader(const QByteArray& name) const;
    [[nodiscard]] int headerCount(const QByteArray& name) const;
};

struct CannedReply {
    enum class Mode {
        Normal,
        Truncate,  // announce more bytes than are sent, then close
        Reset,     // reset the connection instead of answering
        Hang,      // read the request, never answer
    };
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;  // Content-Length is added when absent
    QByteArray body;
    Mode mode = Mode::Normal;
    // Kept back until releaseHeld(): answers can then arrive in any order the test chooses.
    bool held = false;

    // A reply with "Content-Type: application/json" (or the given type) and the body.
    static CannedReply json(int status, QByteArray body,
                            QByteArray contentType = QByteArrayLiteral("application/json"));
    static CannedReply withMode(Mode mode);
    [[nodiscard]] CannedReply heldBack() const {
        CannedReply copy = *this;
        copy.held = true;
        return copy;
    }
};

class ScriptedServer : public QObject {
    Q_OBJECT
public:
    explicit ScriptedServer(QObject* parent = nullptr);
    ~ScriptedServer() override;

    // "http://127.0.0.1:<port>"
    [[nodiscard]] QString origin() const;
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }

    // Replies are used in order; once they run out the handler answers, else a 599.
    void enqueue(CannedReply reply);
    void setHandler(std::function<CannedReply(const RecordedRequest&)> handler);
    // How many body bytes each request keeps (the rest is only counted, and its tail kept).
    void setBodyKeepLimit(qint64 limit) { m_keepLimit = limit; }
    [[nodiscard]] qint64 bodyKeepLimit() const { return m_keepLimit; }
    // Stops reading from the connections accepted from now on, so an upload stalls once the
    // socket buffers are full.
    void setStallReading(bool stall) { m_stall = stall; }

    [[nodiscard]] const QList<RecordedRequest>& requests() const { return m_requests; }
    // Replies held back so far, in the order of their requests; releaseHeld() sends one now.
    [[nodiscard]] int heldCount() const { return int(m_held.size()); }
    void releaseHeld(int which = 0);
    [[nodiscard]] int connectionCount() const { return m_connections; }

private:
    struct Connection;
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const RecordedRequest& request);
    void write(QTcpSocket* socket, const CannedReply& reply);

    QTcpServer m_server;
    QList<CannedReply> m_queue;
    QList<std::pair<QPointer<QTcpSocket>, CannedReply>> m_held;
    std::function<CannedReply(const RecordedRequest&)> m_handler;
    qint64 m_keepLimit = 16 * 1024 * 1024;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket*, Connection*> m_state;
    int m_connections = 0;
    bool m_stall = false;
};
