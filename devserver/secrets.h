#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Cryptographic helpers of the server, all on OpenSSL: random tokens and names, password
// hashing, and hashes of tokens so that the session table never holds a token in clear.

// 128 random bits from the system's cryptographic source, as 32 hex digits. Throws when the
// source fails: a predictable token must never be issued.
[[nodiscard]] std::string randomHex128();

using Digest = std::array<unsigned char, 32>;

// SHA-256 of the text.
[[nodiscard]] Digest sha256(std::string_view text);

// PBKDF2-HMAC-SHA256 of the password with the salt.
[[nodiscard]] Digest hashPassword(std::string_view password, std::string_view salt);

// Comparison in constant time for digests of equal length.
[[nodiscard]] bool sameDigest(const Digest& a, const Digest& b);
