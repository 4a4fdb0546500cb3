/*
 * Builds the default store from two others, the system keychain first and the private file as its
 * fallback.
 */
#include "token_store.h"

#include "fallback_token_store.h"
#include "file_token_store.h"
#include "keychain_token_store.h"

std::unique_ptr<TokenStore> TokenStore::createDefault() {
    return std::make_unique<FallbackTokenStore>(KeychainTokenStore::createSystem(),
                                                std::make_unique<FileTokenStore>());
}
