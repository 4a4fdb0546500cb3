// The stored-token file: any bytes decode to a token or to nothing, never crash; and what
// encodeStoredToken writes decodes to the same token for its base only.
#include "fuzz_check.h"
#include "stored_token.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzzInput(data, size);
    const QString base = QStringLiteral("https://atendimento.example/api");
    (void)decodeStoredToken(input, base);

    const QString token = QString::fromUtf8(input);
    const QByteArray stored = encodeStoredToken(base, token);
    FUZZ_CHECK(decodeStoredToken(stored, base) == token);
    FUZZ_CHECK(!decodeStoredToken(stored, base + u'/').has_value());
    return 0;
}
