#pragma once
// Where the bearer token survives a restart. One value at most; saving replaces it. The stored
// value names the API base it was issued for: a token stored for another base reads as none and
// is never sent anywhere.
//
// Implementations: the system keychain (QtKeychain: Windows Credential Manager, Secret Service)
// under the name "zelvorn_token"; a private file (0600 in a 0700 folder) for machines where no
// keychain is there or none answers in time; and the fallback pair that prefers the keychain.
// Unit tests put a keychain double in front of a file in a temporary folder; the end-to-end
// keychain tests run a keyring daemon of their own on a private session bus.

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class TokenStore {
public:
    virtual ~TokenStore() = default;
    // The token stored for `apiBase`, or nullopt (nothing stored, or stored for another base).
    virtual QCoro::Task<std::optional<QString>> read(QString apiBase) = 0;
    // Throws Failure when the token cannot be stored.
    virtual QCoro::Task<> write(QString apiBase, QString token) = 0;
    // Removes whatever is stored; nothing stored is not an error. Throws Failure otherwise.
    virtual QCoro::Task<> remove() = 0;

    // The store the program uses: keychain first, else the private file in the per-user data
    // folder.
    static std::unique_ptr<TokenStore> createDefault();
};
