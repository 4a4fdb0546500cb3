#pragma once
// An ApiService wired to a ScriptedServer, an HttpClient and an in-memory token store: the
// standard rig of the wire-level tests.

#include "api_service.h"
#include "http_client.h"
#include "scripted_server.h"
#include "token_store.h"

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

// A token store in memory that records what it was asked to do.
class MemoryTokenStore : public TokenStore {
public:
    QCoro::Task<std::optional<QString>> read(QString apiBase) override;
    QCoro::Task<> write(QString apiBase, QString token) override;
    QCoro::Task<> remove() override;

    std::optional<std::pair<QString, QString>> stored;  // API base, token
    int writes = 0;
    int removes = 0;
    // When set, write or remove fails with this text and changes nothing.
    QString writeFailure;
    QString removeFailure;
};

struct ApiFixture {
    explicit ApiFixture(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    ScriptedServer server;
    HttpClient http;
    MemoryTokenStore tokens;
    std::unique_ptr<ApiService> api;

    // Holds `token` as if it had been loaded at start.
    void signIn(const QString& token);
};
