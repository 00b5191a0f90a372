// The stats service's HTTP request parser on outside bytes: it never reads
// past its input, a complete request never claims more bytes than it had,
// and the body it hands on is exactly Content-Length bytes of the input.
#include <string>

#include "FuzzTarget.h"
#include "HttpRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    stats::HttpRequest request;
    stats::ParseResult r = stats::ParseHttpRequest(bytes, {4096, 4096}, request);
    if (r.kind == stats::ParseResult::Kind::Complete) {
        if (r.consumed > bytes.size() || request.body.size() > r.consumed) __builtin_trap();
        if (bytes.compare(r.consumed - request.body.size(), request.body.size(), request.body) != 0) __builtin_trap();
        if (request.method.empty() || request.target.empty()) __builtin_trap();
    }
    if (r.kind == stats::ParseResult::Kind::Error && (r.status < 400 || r.status > 599)) __builtin_trap();
    stats::FormatHttpResponse({r.status ? r.status : 200, "text/plain", request.body, {}, false}, request.minorVersion,
                              request.keepAlive);
    return 0;
}
