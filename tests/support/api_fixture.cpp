/*
 * Keeps one token in memory beside the API base it was written for, and signs a service in by
 * placing that pair in the store and running the service's own load.
 */
#include "api_fixture.h"

#include "wait_for.h"

QCoro::Task<std::optional<QString>> MemoryTokenStore::read(QString apiBase) {
    if (!stored || stored->first != apiBase) co_return std::nullopt;
    co_return stored->second;
}

QCoro::Task<> MemoryTokenStore::write(QString apiBase, QString token) {
    ++writes;
    // The attempt is counted before the throw, so a failed write still shows in `writes` while
    // `stored` keeps its old pair.
    if (!writeFailure.isEmpty()) throw Failure(writeFailure);
    stored = {apiBase, token};
    co_return;
}

QCoro::Task<> MemoryTokenStore::remove() {
    ++removes;
    if (!removeFailure.isEmpty()) throw Failure(removeFailure);
    stored.reset();
    co_return;
}

ApiFixture::ApiFixture(std::chrono::milliseconds timeout) : http(timeout) {
    api = std::make_unique<ApiService>(*ServerOrigin::parse(server.origin()), http, tokens);
}

void ApiFixture::signIn(const QString& token) {
    tokens.stored = {api->apiBase(), token};
    waitOrThrow(api->loadToken());
}
