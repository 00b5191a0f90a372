// The stats service's request handling.
#include "StatsServer.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <future>

namespace stats {

namespace {

// Answers form posts over HTTP by routing the `func` field to a level reply, a download count or a
// rune unlock. The POST handler parses the body, calls Handle and copies the Reply into the
// response. An unlock passes the limiter, waits for a password check on the hash pool and only
// then reaches the store. Bodies carry a status word, this separator and further text where there
// is any. Bind has to succeed before Serve.
const std::string kSep = "\xE2\x80\xA0";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes '+' and %XX, so "a%2Bb+c" becomes "a+b c". A '%' without two hex digits after it is kept
// as it stands, as in "100%".
std::string decode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The first match wins when a name is repeated. The pointer leads into `form` and is valid only as
// long as that is unchanged.
const std::string* field(const Form& form, const std::string& name) {
    for (const auto& [key, value] : form)
        if (key == name) return &value;
    return nullptr;
}

// A missing field and an empty one look the same to the caller.
std::string text(const Form& form, const std::string& name) {
    const std::string* v = field(form, name);
    return v ? *v : std::string();
}

bool knownRune(const std::string& rune) {
    return rune == "FREE" || rune == "RUNE_38" || rune == "RUNE_39" || rune == "RUNE_40";
}

// Game codes are short words; anything else is not counted.
bool plausibleGameCode(const std::string& game) {
    if (game.empty() || game.size() > 32) return false;
    // The unsigned type matters: isalnum is undefined for negative char values, which bytes above
    // 127 can be.
    for (unsigned char c : game)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

// Device ids are kept for the record only: odd ones are kept as "invalid".
std::string storableDevice(const std::string& device) {
    return device.size() <= 256 && IsStorableText(device) ? device : std::string("invalid");
}

const std::string kDatabaseDown = "The database is unavailable. Try again in a few seconds.";

Reply databaseDown(const std::string& what) {
    return {503, "ERROR" + kSep + kDatabaseDown, 5, what + ": database unavailable"};
}

// A JSON string of outside text: quotes, backslashes, control and non-ASCII
// bytes escaped, at most `limit` bytes of it.
std::string jsonText(const std::string& s, std::size_t limit = 200) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size() && i < limit; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string utcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    char full[48];
    std::snprintf(full, sizeof full, "%s.%03dZ", text, static_cast<int>(ms));
    return full;
}

// The last address of an X-Forwarded-For header (the one the proxy added), or "".
std::string forwardedClient(const std::string& header) {
    std::string last = header.substr(header.rfind(',') == std::string::npos ? 0 : header.rfind(',') + 1);
    while (!last.empty() && last.front() == ' ') last.erase(0, 1);
    while (!last.empty() && last.back() == ' ') last.pop_back();
    if (last.empty() || last.size() > 45) return "";
    for (unsigned char c : last)
        if (!std::isxdigit(c) && c != '.' && c != ':') return "";
    return last;
}

// The func of a form, as the log names it: only the three known ones.
std::string funcName(const Form& form) {
    const std::string f = text(form, "func");
    if (f == "getLEVEL" || f == "trackStats" || f == "unlockRuneFromVexmoor") return f;
    return f.empty() ? "-" : "other";
}

}  // namespace

// Splits first and decodes afterwards, so an encoded '&' or '=' stays inside its value:
// "game=a%26b" is one pair with the value "a&b".
Form ParseForm(const std::string& body) {
    Form form;
    std::size_t start = 0;
    // Also runs once with start == size, as after a trailing '&'; the empty piece is skipped and
    // the next start ends the loop.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            if (eq == std::string::npos)
                form.emplace_back(decode(pair), "");
            else
                form.emplace_back(decode(pair.substr(0, eq)), decode(pair.substr(eq + 1)));
        }
        start = end + 1;
    }
    return form;
}

std::string EventLogLine(const std::string& level, const std::string& message) {
    return "{\"ts\":\"" + utcNow() + "\",\"level\":" + jsonText(level) + ",\"message\":" + jsonText(message, 1000) +
           "}";
}

StatsServer::StatsServer(StatsStore& store, ServiceOptions options, std::function<void(const std::string&)> log)
    : store_(store),
      options_(std::move(options)),
      log_(std::move(log)),
      limiter_(options_.attempts),
      hashers_(options_.hashThreads, options_.hashQueue),
      server_(std::make_unique<HttpServer>(options_.connections,
                                           [this](const HttpRequest& request, const PeerInfo& peer, Responder respond) {
                                               serveHttp(request, peer, std::move(respond));
                                           })) {
    if (!log_) log_ = [](const std::string&) {};
}

StatsServer::~StatsServer() { Stop(); }

void StatsServer::serveHttp(const HttpRequest& request, const PeerInfo& peer, Responder respond) {
    const auto start = std::chrono::steady_clock::now();
    const std::string path = request.path();
    const bool reading = request.method == "GET" || request.method == "HEAD";
    std::string func = "-";
    std::string client = peer.ip;
    for (const auto& proxy : options_.trustedProxies)
        if (proxy == peer.ip) {
            const std::string* forwarded = request.header("x-forwarded-for");
            const std::string named = forwarded ? forwardedClient(*forwarded) : "";
            if (!named.empty()) client = named;
        }
    auto finish = [this, start, path, method = request.method, ip = client, respond = std::move(respond)](
                      const Reply& reply, const std::string& funcLogged) {
        HttpAnswer answer;
        answer.status = reply.status;
        answer.body = reply.body;
        answer.contentType = reply.contentType;
        if (reply.retryAfterSeconds > 0)
            answer.headers.emplace_back("Retry-After", std::to_string(reply.retryAfterSeconds));
        if (reply.status == 405) answer.headers.emplace_back("Allow", path == "/" ? "GET, HEAD, POST" : "GET, HEAD");
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        char took[32];
        std::snprintf(took, sizeof took, "%.3f", ms);
        log_("{\"ts\":\"" + utcNow() + "\",\"remote\":" + jsonText(ip) + ",\"method\":" + jsonText(method, 16) +
             ",\"path\":" + jsonText(path) + ",\"func\":\"" + funcLogged +
             "\",\"status\":" + std::to_string(reply.status) + ",\"bytes\":" + std::to_string(reply.body.size()) +
             ",\"ms\":" + took + ",\"outcome\":" + jsonText(reply.outcome) + "}");
        respond(std::move(answer));
    };

    if (path == "/" && request.method == "POST") {
        Form form = ParseForm(request.body);
        func = funcName(form);
        HandleAsync(form, client, [finish, func](Reply reply) { finish(reply, func); });
        return;
    }
    if (path == "/" && reading)
        return finish({200, "<!doctype html><title>Vexmoor stats service</title><p>Vexmoor stats service</p>\n", 0,
                       "probe page", "text/html; charset=utf-8"},
                      func);
    if (path == "/healthz" && reading) return finish({200, "OK", 0, "alive"}, func);
    if (path == "/readyz" && reading) {
        std::string reason;
        if (store_.Ready(&reason)) return finish({200, "READY", 0, "ready"}, func);
        return finish({503, "NOT_READY" + kSep + "database unavailable", 5, "not ready: " + reason}, func);
    }
    if (path == "/" || path == "/healthz" || path == "/readyz")
        return finish({405, "ERROR" + kSep + "method not allowed", 0, "method not allowed"}, func);
    finish({404, "ERROR" + kSep + "not found", 0, "not found"}, func);
}

Reply StatsServer::Handle(const Form& form, const std::string& address) {
    std::promise<Reply> promise;
    auto answer = promise.get_future();
    HandleAsync(form, address, [&promise](Reply reply) { promise.set_value(std::move(reply)); });
    return answer.get();
}

void StatsServer::HandleAsync(const Form& form, const std::string& address, std::function<void(Reply)> done) {
    const std::string func = text(form, "func");
    if (func == "getLEVEL")
        return done({200, "OK" + kSep + (options_.cen ? "1" : "0") + kSep + (options_.ads ? "1" : "0"), 0, "OK"});
    if (func == "trackStats") {
        const std::string game = text(form, "game");
        if (!plausibleGameCode(game)) return done({400, "ERROR" + kSep + "bad game code", 0, "refused, bad game code"});
        long long count = store_.CountDownload(game);
        if (count < 0) return done(databaseDown("not counted"));
        return done({200, "OK", 0, game + " now " + std::to_string(count)});
    }
    if (func == "unlockRuneFromVexmoor") {
        const std::string rune = text(form, "runeType");
        if (!knownRune(rune)) return done({200, "ERROR" + kSep + "Unknown rune", 0, "unknown rune type"});
        const std::string user = text(form, "username");
        if (user.empty())
            return done({200, "WRONG_PASSWORD" + kSep + "Wrong user name or password", 0,
                         rune + " refused, account check failed"});
        AttemptLimiter::Decision admitted = limiter_.Begin(address, user);
        if (!admitted.allowed)
            return done({429,
                         "WRONG_PASSWORD" + kSep + "Too many attempts. Try again in " +
                             std::to_string(admitted.retryAfterSeconds) + " seconds.",
                         admitted.retryAfterSeconds, "refused, too many attempts"});
        const std::string password = text(form, "password"), device = storableDevice(text(form, "user_phone_id"));
        const bool queued = hashers_.Submit([this, address, user, password, rune, device, done] {
            checkRune(address, user, password, rune, device, done);
        });
        if (!queued) {
            limiter_.Finish(address, user, AttemptLimiter::Outcome::NotChecked);
            return done({503, "ERROR" + kSep + "The service is busy. Try again in a few seconds.", 5,
                         "refused, the service is busy"});
        }
        return;
    }
    done({400, "ERROR" + kSep + "unknown func", 0, "unknown func"});
}

// On a hashing thread: the account check, then the grant.
void StatsServer::checkRune(const std::string& address, const std::string& user, const std::string& password,
                            const std::string& rune, const std::string& device,
                            const std::function<void(Reply)>& done) {
    const StatsStore::Check check = store_.CheckAccount(user, password);
    limiter_.Finish(address, user,
                    check == StatsStore::Check::Match     ? AttemptLimiter::Outcome::Succeeded
                    : check == StatsStore::Check::NoMatch ? AttemptLimiter::Outcome::Failed
                                                          : AttemptLimiter::Outcome::NotChecked);
    if (check == StatsStore::Check::Unavailable) return done(databaseDown(rune + " not checked"));
    if (check == StatsStore::Check::NoMatch)
        return done(
            {200, "WRONG_PASSWORD" + kSep + "Wrong user name or password", 0, rune + " refused, account check failed"});
    switch (store_.GrantRune(user, rune, device)) {
        case StatsStore::Grant::Granted:
            return done({200, "OK" + kSep + "Rune unlocked: " + rune, 0, rune + " granted"});
        case StatsStore::Grant::AlreadyGranted:
            return done({200, "OK" + kSep + "Rune already unlocked: " + rune, 0, rune + " was already granted"});
        case StatsStore::Grant::Failed:
            break;
    }
    done(databaseDown(rune + " not recorded"));
}

int StatsServer::Bind(std::string* error) {
    if (!options_.tlsCertificate.empty() || !options_.tlsKey.empty()) {
        if (options_.tlsCertificate.empty() || options_.tlsKey.empty()) {
            if (error) *error = "HTTPS needs both a certificate and a key";
            return -1;
        }
        if (!server_->UseTls(options_.tlsCertificate, options_.tlsKey, error)) return -1;
    }
    return server_->Bind(options_.bind, options_.port, error);
}

bool StatsServer::Serve() { return server_->Serve(); }

void StatsServer::Stop() {
    if (server_) server_->Stop();
}

bool StatsServer::isRunning() const { return server_ && server_->isRunning(); }

}  // namespace stats
