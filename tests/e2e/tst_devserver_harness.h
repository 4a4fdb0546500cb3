#pragma once

// Shared by the devserver suites: starts kovalinth-devserver on a free loopback port and talks
// to it over real HTTP with QNetworkAccessManager. Header-only so each suite stays one target.

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <csignal>

#ifndef KOVALINTH_DEVSERVER_PATH
#error "KOVALINTH_DEVSERVER_PATH must name the server executable"
#endif

inline const char* const kDemoEmail = "ana.lima@demo.test";
inline const char* const kDemoPassword = "demo1234";
inline const char* const kColleagueEmail = "bruno.costa@demo.test";
inline constexpr qint64 kDemoId = 1;
inline constexpr qint64 kColleagueId = 2;

// One running server, stopped (SIGTERM) when the object goes.
class DevServer {
public:
    DevServer() = default;
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;
    ~DevServer() { stop(); }

    // Starts with --port 0 --no-life and the extra arguments; reads the origin from the first
    // line. Returns false (with `error` set) when the server did not come up.
    bool start(const QStringList& extra = {}) {
        process_.setProgram(QStringLiteral(KOVALINTH_DEVSERVER_PATH));
        process_.setArguments(QStringList{"--port", "0", "--no-life", "--seed", "7"} + extra);
        process_.start();
        if (!process_.waitForStarted(10000)) {
            error = "not started: " + process_.errorString();
            return false;
        }
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(20000)) {
                error = "no origin printed; stderr: " + process_.readAllStandardError();
                return false;
            }
        }
        origin = QString::fromUtf8(process_.readLine()).trimmed();
        return true;
    }

    // Sends the signal and waits; returns the exit code, or -1 when the process crashed or hung.
    int stop(int signal = SIGTERM) {
        if (process_.state() == QProcess::NotRunning) return exitCode_;
        ::kill(static_cast<pid_t>(process_.processId()), signal);
        if (!process_.waitForFinished(20000)) {
            process_.kill();
            process_.waitForFinished();
            return exitCode_ = -1;
        }
        exitCode_ = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
        return exitCode_;
    }

    // Everything the server printed after the origin line, once it has stopped.
    QByteArray restOfOutput() { return process_.readAllStandardOutput(); }
    QByteArray errorOutput() { return process_.readAllStandardError(); }

    QString origin;
    QString error;

private:
    QProcess process_;
    int exitCode_ = -1;
};

struct Reply {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
    QList<QNetworkReply::RawHeaderPair> headers;
    QJsonDocument json;
    bool jsonOk = false;

    [[nodiscard]] QJsonObject object() const { return json.object(); }
    [[nodiscard]] QJsonArray array() const { return json.array(); }
    [[nodiscard]] QString message() const { return object().value("message").toString(); }
    [[nodiscard]] QByteArray header(const QByteArray& name) const {
        for (const auto& [key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
        return {};
    }
};

// A small synchronous client; the token is held here and never printed.
class Http {
public:
    explicit Http(QString origin) : origin_(std::move(origin)) {}

    Reply send(const QByteArray& verb, const QString& path, const QByteArray& body = {},
               bool jsonBody = false, bool withToken = true,
               const QList<QNetworkReply::RawHeaderPair>& extraHeaders = {}) {
        QNetworkRequest request(QUrl(origin_ + path));
        request.setRawHeader("Accept", "application/json");
        for (const auto& [name, value] : extraHeaders) request.setRawHeader(name, value);
        if (withToken && !token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token);
        if (jsonBody) request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = nam.sendCustomRequest(request, verb, body);
        return wait(reply);
    }

    Reply get(const QString& path) { return send("GET", path); }
    // With these request headers too. An Accept-Encoding of the caller's own leaves the body
    // as it came (Qt decompresses only what it asked for itself).
    Reply get(const QString& path, const QList<QNetworkReply::RawHeaderPair>& headers) {
        return send("GET", path, {}, false, true, headers);
    }
    Reply post(const QString& path) { return send("POST", path); }
    Reply post(const QString& path, const QJsonObject& body) {
        return send("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), true);
    }
    Reply put(const QString& path, const QJsonObject& body) {
        return send("PUT", path, QJsonDocument(body).toJson(QJsonDocument::Compact), true);
    }
    Reply del(const QString& path) { return send("DELETE", path); }

    // Signs in and keeps the token; returns the answer of the sign-in.
    Reply login(const QString& email = kDemoEmail, const QString& password = kDemoPassword) {
        Reply r = send("POST", "/api/auth/login",
                       QJsonDocument(QJsonObject{{"email", email}, {"password", password}})
                           .toJson(QJsonDocument::Compact),
                       true, false);
        token = r.object().value("token").toString().toUtf8();
        return r;
    }

    Reply wait(QNetworkReply* reply) {
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(30000);
        loop.exec();
        Reply r;
        if (!reply->isFinished()) {
            reply->abort();
            r.error = QNetworkReply::TimeoutError;
        } else {
            r.error = reply->error();
        }
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.contentType = reply->rawHeader("Content-Type");
        r.headers = reply->rawHeaderPairs();
        r.body = reply->readAll();
        QJsonParseError parseError{};
        r.json = QJsonDocument::fromJson(r.body, &parseError);
        r.jsonOk = parseError.error == QJsonParseError::NoError;
        reply->deleteLater();
        return r;
    }

    QNetworkAccessManager nam;
    QByteArray token;

private:
    QString origin_;
};

// The server writes every number as a whole number: outside strings, a decimal point or an
// exponent anywhere in an answer is a fault.
inline bool hasOnlyWholeNumbers(const QByteArray& body) {
    bool inString = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body.at(i);
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '.' || c == 'e' || c == 'E') {
            // Outside strings only numbers and the words true, false and null remain.
            if (c == 'e' && i > 0 && (body.at(i - 1) == 'u' || body.at(i - 1) == 's')) continue;
            return false;
        }
    }
    return true;
}

inline bool isWhole(const QJsonValue& v) {
    return v.isDouble() && v.toVariant().typeId() == QMetaType::LongLong;
}

inline bool isWholeOrNull(const QJsonValue& v) {
    return v.isNull() || isWhole(v);
}

inline bool isStringOrNull(const QJsonValue& v) {
    return v.isNull() || v.isString();
}

inline bool isIsoTime(const QJsonValue& v) {
    static const QRegularExpression iso(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{6}Z$)");
    return v.isString() && iso.match(v.toString()).hasMatch();
}

// Starts the server for a test slot, failing the slot when it does not come up.
#define START_SERVER(server, ...) QVERIFY2((server).start(__VA_ARGS__), qPrintable((server).error))
