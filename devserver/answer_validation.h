#pragma once
// What every answer of the API gets after its route ran, so that a client that polls pays for
// a change only:
// - a strong ETag on a successful GET (a digest of the body as sent), and a 304 without body
//   when the request's If-None-Match names it;
// - gzip when the request accepts it and the answer is JSON worth compressing ("Vary:
//   Accept-Encoding" on every JSON answer). The gzip form has an ETag of its own, as two
//   encodings of an answer are two representations.

#include <httplib.h>

void validateAndCompress(const httplib::Request& req, httplib::Response& res);
