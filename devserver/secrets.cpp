/*
 * Produces random hex strings and 32-byte digests through OpenSSL, with no state of its own. A
 * password check hashes the input again with the stored salt and compares the two results with
 * sameDigest.
 */
#include "secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

std::string randomHex128() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("the random source failed");
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (const unsigned char b : bytes) {
        // High half first, so the byte 0x3f becomes "3f".
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

Digest sha256(std::string_view text) {
    Digest out{};
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), out.data(), &length, EVP_sha256(), nullptr);
    return out;
}

Digest hashPassword(std::string_view password, std::string_view salt) {
    Digest out{};
    // The round count and the hash function shape the result: change either and digests stored
    // earlier no longer match.
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.data()),
                      static_cast<int>(salt.size()), 20000, EVP_sha256(),
                      static_cast<int>(out.size()), out.data());
    return out;
}

bool sameDigest(const Digest& a, const Digest& b) {
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}
