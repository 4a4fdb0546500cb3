#pragma once

#include "store.h"

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

// Bearer tokens of the signed-in attendants.
//
// A token is 128 random bits; the table keeps only its SHA-256, so neither a dump of the
// server's memory nor a timing difference in the lookup gives a live token away.
class Sessions {
public:
    // Issues a new token for the attendant. The caller hands it to the client and nowhere else.
    [[nodiscard]] std::string issue(Id userId);
    [[nodiscard]] std::optional<Id> userFor(const std::string& token) const;
    void revoke(const std::string& token);

private:
    static std::string keyOf(const std::string& token);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Id> users_;
};
