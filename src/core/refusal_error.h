#pragma once
// The error of a refused answer, read from its body: the server's "message", "error" or
// "errors", else "Erro <status>". Never throws, whatever the body holds (not JSON, another
// charset, another shape). ApiService::err is this; a header of its own lets the fuzz target
// reach it without the service.

#include "errors.h"
#include "http_response.h"

[[nodiscard]] ApiError refusalError(const HttpResponse& response);
