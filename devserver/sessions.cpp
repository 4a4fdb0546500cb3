/*
 * Keeps the signed-in tokens in one mutex-guarded table, keyed by digest. Issuing, lookup and
 * revoking all pass through the same hash, so a token is found only by its exact text.
 */
#include "sessions.h"

#include "secrets.h"

std::string Sessions::keyOf(const std::string& token) {
    const Digest d = sha256(token);
    return std::string(reinterpret_cast<const char*>(d.data()), d.size());
}

std::string Sessions::issue(Id userId) {
    std::string token = randomHex128() + randomHex128();
    std::lock_guard lock(mutex_);
    users_[keyOf(token)] = userId;
    return token;
}

std::optional<Id> Sessions::userFor(const std::string& token) const {
    if (token.empty()) return std::nullopt;
    // Hashing needs no shared state, so it stays outside the lock.
    const std::string key = keyOf(token);
    std::lock_guard lock(mutex_);
    const auto it = users_.find(key);
    if (it == users_.end()) return std::nullopt;
    return it->second;
}

void Sessions::revoke(const std::string& token) {
    const std::string key = keyOf(token);
    std::lock_guard lock(mutex_);
    users_.erase(key);
}
