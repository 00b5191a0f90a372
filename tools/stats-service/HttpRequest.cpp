// HTTP/1.x request parsing and response formatting of the stats service.
#include "HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace stats {

namespace {

// Decides whether the bytes received so far hold a whole HTTP request, and turns an answer back
// into bytes. ParseHttpRequest keeps no state between calls: the caller passes the whole buffer
// again after each read, and gets back Incomplete, Complete with the number of bytes to drop, or
// Error with a status to send. It finds the end of the header block first, then checks the request
// line, the headers and the body length in that order. FormatHttpResponse is independent of the
// parser and needs only the protocol version and the connection decision.
bool isTokenChar(unsigned char c) {
    if (std::isalnum(c)) return true;
    switch (c) {
        case '!':
        case '#':
        case '$':
        case '%':
        case '&':
        case '\'':
        case '*':
        case '+':
        case '-':
        case '.':
        case '^':
        case '_':
        case '`':
        case '|':
        case '~':
            return true;
        default:
            return false;
    }
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 0x7f have where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returns a view into the same buffer, so the result lives no longer than the text passed in.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// True when the comma-separated header value lists `token` (case-insensitive).
bool listsToken(std::string_view value, std::string_view token) {
    // The token must be given in lower case, as only the list's side is lowered. For "Upgrade,
    // Close" the pieces are "upgrade" and "close". The last piece sets start to size + 1, which
    // ends the loop.
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find(',', start);
        if (end == std::string_view::npos) end = value.size();
        if (lower(trim(value.substr(start, end - start))) == token) return true;
        start = end + 1;
    }
    return false;
}

ParseResult error(int status, std::string reason) {
    ParseResult r;
    r.kind = ParseResult::Kind::Error;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

// The end of the header block (the index after its empty line), or npos.
std::size_t headerEnd(std::string_view data) {
    // Lines may end in CRLF or a bare LF. For "GET / HTTP/1.1\r\n\r\n" the first LF is at 15, the
    // next line starts at 16 and holds just '\r', and its LF at 17 gives the result 18.
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t nl = data.find('\n', pos);
        if (nl == std::string_view::npos) return std::string_view::npos;
        std::size_t len = nl - pos;
        if (len == 0 || (len == 1 && data[pos] == '\r')) return pos == 0 ? std::string_view::npos : nl + 1;
        pos = nl + 1;
    }
    return std::string_view::npos;
}

}  // namespace

// The pointer refers into headers and is invalid once that list changes. With repeated names the
// first one sent wins.
const std::string* HttpRequest::header(std::string_view lowerName) const {
    for (const auto& [name, value] : headers)
        if (name == lowerName) return &value;
    return nullptr;
}

ParseResult ParseHttpRequest(std::string_view data, const HttpLimits& limits, HttpRequest& out) {
    // Empty lines before a request are tolerated (RFC 9112, 2.2).
    std::size_t skip = 0;
    while (skip < data.size() && (data[skip] == '\r' || data[skip] == '\n')) ++skip;
    // Without a bound, a client sending nothing but line breaks would stay Incomplete for ever,
    // since the skipped bytes do not count towards the header limit.
    if (skip > 64) return error(400, "bad request line");
    std::string_view rest = data.substr(skip);
    std::size_t end = headerEnd(rest);
    if (end == std::string_view::npos) {
        // An unfinished header block is refused as soon as it passes the limit. The check on end
        // below covers a block that arrived complete in one go.
        if (rest.size() > limits.maxHeaderBytes) return error(431, "request headers too large");
        return {};
    }
    if (end > limits.maxHeaderBytes) return error(431, "request headers too large");

    out = HttpRequest();
    std::string_view head = rest.substr(0, end);
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0; pos < head.size();) {
        std::size_t nl = head.find('\n', pos);
        std::string_view line = head.substr(pos, nl - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) break;
        lines.push_back(line);
        pos = nl + 1;
    }
    if (lines.empty()) return error(400, "bad request line");

    // Request line: METHOD SP target SP HTTP/1.x
    std::string_view requestLine = lines[0];
    // Exactly two spaces are accepted. "GET / HTTP/1.1" gives sp1 = 3 and sp2 = 5; a leading
    // space, an empty target or a third space is refused.
    std::size_t sp1 = requestLine.find(' ');
    std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : requestLine.find(' ', sp1 + 1);
    if (sp1 == 0 || sp2 == std::string_view::npos || sp2 == sp1 + 1 ||
        requestLine.find(' ', sp2 + 1) != std::string_view::npos)
        return error(400, "bad request line");
    std::string_view method = requestLine.substr(0, sp1);
    std::string_view target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string_view version = requestLine.substr(sp2 + 1);
    if (!std::all_of(method.begin(), method.end(), [](char c) { return isTokenChar(static_cast<unsigned char>(c)); }))
        return error(400, "bad method");
    for (unsigned char c : target)
        if (c <= 0x20 || c == 0x7f) return error(400, "bad request target");
    if (version.size() != 8 || version.substr(0, 7) != "HTTP/1." || (version[7] != '0' && version[7] != '1'))
        return error(505, "HTTP version not supported");
    out.method = std::string(method);
    out.target = std::string(target);
    out.minorVersion = version[7] - '0';

    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        // The line has at least one character here, because the splitting loop stops at an empty
        // one.
        if (line.front() == ' ' || line.front() == '\t') return error(400, "folded header line");
        std::size_t colon = line.find(':');
        if (colon == 0 || colon == std::string_view::npos) return error(400, "bad header line");
        std::string_view name = line.substr(0, colon);
        // A space is no token character, so "Name : value" is refused as well.
        if (!std::all_of(name.begin(), name.end(), [](char c) { return isTokenChar(static_cast<unsigned char>(c)); }))
            return error(400, "bad header name");
        std::string_view value = trim(line.substr(colon + 1));
        for (unsigned char c : value)
            if ((c < 0x20 && c != '\t') || c == 0x7f) return error(400, "bad header value");
        out.headers.emplace_back(lower(name), std::string(value));
    }

    // Checked before the length, so that Content-Length is the one thing that decides where a body
    // ends.
    if (out.header("transfer-encoding")) return error(501, "chunked request bodies are not taken; send Content-Length");
    std::size_t length = 0;
    bool haveLength = false;
    // Goes through the whole list rather than calling header(), which would hide a second length.
    // Twice "5" passes, "5" and "6" is an error, and no length at all means an empty body.
    for (const auto& [name, value] : out.headers) {
        if (name != "content-length") continue;
        // Twelve digits give at most 999999999999, so stoull below cannot overflow a 64-bit size.
        if (value.empty() || value.size() > 12 ||
            !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return error(400, "bad Content-Length");
        std::size_t n = std::stoull(value);
        if (haveLength && n != length) return error(400, "conflicting Content-Length");
        length = n;
        haveLength = true;
    }
    // Refused from the announced length alone, before the body has arrived.
    if (length > limits.maxBodyBytes) return error(413, "request body too large");

    const std::string* connection = out.header("connection");
    // HTTP/1.0 closes unless the client asks to keep the connection; HTTP/1.1 keeps it unless the
    // client asks to close.
    if (out.minorVersion == 0)
        out.keepAlive = connection && listsToken(*connection, "keep-alive");
    else
        out.keepAlive = !(connection && listsToken(*connection, "close"));

    // With 2 skipped line-break bytes, 40 header bytes and a body of 10, total is 52. Bytes after
    // that belong to the next request and stay with the caller.
    const std::size_t total = skip + end + length;
    if (data.size() < total) {
        ParseResult r;
        const std::string* expect = out.header("expect");
        r.expectContinue = out.minorVersion == 1 && expect && lower(*expect) == "100-continue";
        return r;
    }
    out.body = std::string(data.substr(skip + end, length));
    ParseResult r;
    r.kind = ParseResult::Kind::Complete;
    r.consumed = total;
    return r;
}

const char* HttpStatusText(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Status";
    }
}

std::string FormatHttpResponse(const HttpAnswer& answer, int minorVersion, bool keepAlive, bool headOnly) {
    std::string out;
    out.reserve(160 + answer.body.size());
    out += minorVersion == 0 ? "HTTP/1.0 " : "HTTP/1.1 ";
    out += std::to_string(answer.status);
    out += ' ';
    out += HttpStatusText(answer.status);
    out += "\r\nContent-Type: ";
    out += answer.contentType;
    out += "\r\nContent-Length: ";
    // The length is that of the full body even when headOnly leaves it out, as HTTP expects of an
    // answer to HEAD.
    out += std::to_string(answer.body.size());
    out += "\r\n";
    for (const auto& [name, value] : answer.headers) {
        out += name;
        out += ": ";
        out += value;
        out += "\r\n";
    }
    // The header is written where the decision differs from the version's default, and also for a
    // closing HTTP/1.0 answer.
    if (!keepAlive)
        out += "Connection: close\r\n";
    else if (minorVersion == 0)
        out += "Connection: keep-alive\r\n";
    out += "\r\n";
    if (!headOnly) out += answer.body;
    return out;
}

}  // namespace stats
