// The error text of a refused answer (refusalError, which ApiService::err is): whatever the
// body and its declared charset, it gives a message and never throws. The first byte picks the
// status and the Content-Type, the rest is the body.
#include "fuzz_check.h"
#include "refusal_error.h"

namespace {

const char* const kContentTypes[] = {
    "application/json",
    "application/json; charset=utf-8",
    "text/html; charset=iso-8859-1",
    "application/json; charset=utf-16",
    "",
    "application/json; charset=nonsense",
    "text/plain; charset=\"UTF-8\"",
    "application/json; charset=windows-1252",
};
const int kStatuses[] = {400, 401, 403, 404, 409, 422, 500, 503};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    HttpResponse response;
    response.status = kStatuses[data[0] % 8];
    response.contentType = kContentTypes[(data[0] >> 3) % 8];
    response.body = fuzzInput(data + 1, size - 1);
    const ApiError error = refusalError(response);
    FUZZ_CHECK(!error.message().isEmpty() || error.textForm() == QLatin1String("Exception: "));
    (void)errorMessage(error);
    return 0;
}
