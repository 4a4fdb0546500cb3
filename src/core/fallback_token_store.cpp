#include "fallback_token_store.h"

#include "keychain_token_store.h"

#include <exception>

FallbackTokenStore::FallbackTokenStore(std::unique_ptr<TokenStore> keychain,
                                       std::unique_ptr<TokenStore> file)
    : m_keychain(std::move(keychain)), m_file(std::move(file)) {}

QCoro::Task<std::optional<QString>> FallbackTokenStore::read(QString apiBase) {
    if (!m_keychainUnavailable) {
        try {
            std::optional<QString> token = co_await m_keychain->read(apiBase);
            if (token) co_return token;
        } catch (const KeychainUnavailable&) {
            m_keychainUnavailable = true;
        }
    }
    co_return co_await m_file->read(apiBase);
}

QCoro::Task<> FallbackTokenStore::write(QString apiBase, QString token) {
    if (!m_keychainUnavailable) {
        try {
            co_await m_keychain->write(apiBase, token);
        } catch (const KeychainUnavailable&) {
            m_keychainUnavailable = true;
        }
        if (!m_keychainUnavailable) {
            // The keychain holds it now; an older file copy would only outlive it.
            try {
                co_await m_file->remove();
            } catch (const Failure&) {
            }
            co_return;
        }
    }
    co_await m_file->write(apiBase, token);
}

QCoro::Task<> FallbackTokenStore::remove() {
    std::exception_ptr failure;
    if (!m_keychainUnavailable) {
        try {
            co_await m_keychain->remove();
        } catch (const KeychainUnavailable&) {
            m_keychainUnavailable = true;
        } catch (const Failure&) {
            failure = std::current_exception();
        }
    }
    try {
        co_await m_file->remove();
    } catch (const Failure&) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
}
