// The stats service's HTTP/1.x request framing and parsing. The event loop
// calls ParseHttpRequest on the bytes a connection has sent so far: it tells
// whether a whole request (headers and Content-Length body) is in, how many
// bytes it took, or which error status to answer. Answers are formatted by
// FormatHttpResponse. Only what the game and a load balancer send is taken:
// no chunked bodies (411/501), no folded header lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stats {

struct HttpRequest {
    std::string method;
    std::string target;                                        // as sent: path and query
    int minorVersion = 1;                                      // HTTP/1.<minor>
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    bool keepAlive = true;

    // The path without the query.
    std::string path() const { return target.substr(0, target.find('?')); }
    // The first header of that (lower-case) name, or nullptr.
    const std::string* header(std::string_view lowerName) const;
};

struct HttpLimits {
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxBodyBytes = 64 * 1024;
};

struct ParseResult {
    enum class Kind { Incomplete, Complete, Error } kind = Kind::Incomplete;
    std::size_t consumed = 0;     // Complete: bytes of the request
    int status = 0;               // Error: the status to answer
    std::string reason;           // Error: for the body
    bool expectContinue = false;  // Incomplete: headers in, body awaited, client waits for 100
};

ParseResult ParseHttpRequest(std::string_view data, const HttpLimits& limits, HttpRequest& out);

struct HttpAnswer {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // extra headers
    bool close = false;                                        // close the connection after it
};

// Status line, headers and body; `headOnly` leaves the body out (HEAD).
std::string FormatHttpResponse(const HttpAnswer& answer, int minorVersion, bool keepAlive, bool headOnly = false);
const char* HttpStatusText(int status);

}  // namespace stats
