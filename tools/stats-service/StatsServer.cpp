// The stats service's request handling.
#include "StatsServer.h"

#include <httplib.h>

#include <cctype>
#include <exception>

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

// Members are initialised in declaration order, so options_ must be declared before those built
// from it; the parameter `options` has been moved from by then.
StatsServer::StatsServer(StatsStore& store, ServiceOptions options, std::function<void(const std::string&)> log)
    : store_(store),
      options_(std::move(options)),
      log_(std::move(log)),
      limiter_(options_.attempts),
      hashers_(options_.hashThreads, options_.hashQueue),
      server_(std::make_unique<GuardedHttpServer>(options_.connections)) {
    // An empty callback is replaced, so Handle can log without checking.
    if (!log_) log_ = [](const std::string&) {};
    server_->Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<!doctype html><title>Vexmoor stats service</title><p>Vexmoor stats service</p>\n",
                        "text/html; charset=utf-8");
    });
    server_->Post("/", [this](const httplib::Request& req, httplib::Response& res) {
        Reply reply = Handle(ParseForm(req.body), req.remote_addr);
        res.status = reply.status;
        if (reply.retryAfterSeconds > 0) res.set_header("Retry-After", std::to_string(reply.retryAfterSeconds));
        res.set_content(reply.body, "text/plain; charset=utf-8");
    });
    // Limits the body alone; the connection's byte budget also counts the headers.
    server_->set_payload_max_length(64 * 1024);
    // Reuse the address after a restart, but never share the port with a
    // second running service (the library's default also sets SO_REUSEPORT).
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

StatsServer::~StatsServer() { Stop(); }

// Called on the HTTP worker threads, possibly several at once.
Reply StatsServer::Handle(const Form& form, const std::string& address) {
    const std::string func = text(form, "func");
    if (func == "getLEVEL") {
        log_("getLEVEL: OK");
        return {200, "OK" + kSep + (options_.cen ? "1" : "0") + kSep + (options_.ads ? "1" : "0")};
    }
    if (func == "trackStats") {
        const std::string game = text(form, "game");
        // Checked before the store is called, so malformed names do not become counters.
        if (!plausibleGameCode(game)) {
            log_("trackStats: refused, bad game code");
            return {400, "ERROR" + kSep + "bad game code"};
        }
        long long count = store_.CountDownload(game);
        if (count < 0) {
            log_("trackStats: database error");
            return {500, "ERROR" + kSep + "could not count the download"};
        }
        log_("trackStats: " + game + " now " + std::to_string(count));
        return {200, "OK"};
    }
    if (func == "unlockRuneFromVexmoor") {
        const std::string rune = text(form, "runeType");
        if (!knownRune(rune)) {
            log_("unlockRuneFromVexmoor: unknown rune type");
            return {200, "ERROR" + kSep + "Unknown rune"};
        }
        const std::string user = text(form, "username");
        // Answered like a wrong password, but before the limiter, so it takes no slot and counts
        // as no failure.
        if (user.empty()) {
            log_("unlockRuneFromVexmoor: " + rune + " refused, account check failed");
            return {200, "WRONG_PASSWORD" + kSep + "Wrong user name or password"};
        }
        // Once admitted, each path below must call Finish exactly once, or the slot stays taken
        // and later attempts are refused.
        AttemptLimiter::Decision admitted = limiter_.Begin(address, user);
        if (!admitted.allowed) {
            log_("unlockRuneFromVexmoor: refused, too many attempts");
            return {429,
                    "WRONG_PASSWORD" + kSep + "Too many attempts. Try again in " +
                        std::to_string(admitted.retryAfterSeconds) + " seconds.",
                    admitted.retryAfterSeconds};
        }
        // User and password are captured by value, so the task on the other thread does not depend
        // on this call's locals.
        auto check = hashers_.Submit(
            [this, user, password = text(form, "password")] { return store_.CheckAccount(user, password); });
        if (!check) {
            // NotChecked returns the slot without a failure, so a busy service does not push a
            // user towards a lockout.
            limiter_.Finish(address, user, AttemptLimiter::Outcome::NotChecked);
            log_("unlockRuneFromVexmoor: refused, the service is busy");
            return {503, "ERROR" + kSep + "The service is busy. Try again in a few seconds.", 5};
        }
        bool accountOk = false;
        try {
            // Blocks this HTTP worker until the check has run. An exception thrown by the check
            // comes out here too and is not counted as a failed password.
            accountOk = check->get();
        } catch (const std::exception&) {  // the service stopped before the check ran
            limiter_.Finish(address, user, AttemptLimiter::Outcome::NotChecked);
            return {503, "ERROR" + kSep + "The service is stopping.", 5};
        }
        // Reported before the rune is granted: the slot is free during the database work, and a
        // database error does not count as a wrong password.
        limiter_.Finish(address, user,
                        accountOk ? AttemptLimiter::Outcome::Succeeded : AttemptLimiter::Outcome::Failed);
        if (!accountOk) {
            log_("unlockRuneFromVexmoor: " + rune + " refused, account check failed");
            return {200, "WRONG_PASSWORD" + kSep + "Wrong user name or password"};
        }
        // A repeated request for the same rune is also answered OK, so a client may retry after a
        // lost reply. Failed leaves the switch for the 500 below.
        switch (store_.GrantRune(user, rune, text(form, "user_phone_id"))) {
            case StatsStore::Grant::Granted:
                log_("unlockRuneFromVexmoor: " + rune + " granted");
                return {200, "OK" + kSep + "Rune unlocked: " + rune};
            case StatsStore::Grant::AlreadyGranted:
                log_("unlockRuneFromVexmoor: " + rune + " was already granted");
                return {200, "OK" + kSep + "Rune already unlocked: " + rune};
            case StatsStore::Grant::Failed:
                break;
        }
        log_("unlockRuneFromVexmoor: database error");
        return {500, "ERROR" + kSep + "could not record the rune"};
    }
    log_("unknown func");
    return {400, "ERROR" + kSep + "unknown func"};
}

// Returns the port in use, which for option 0 is one the system picked, or a negative value on
// failure. The backlog can be raised only once the socket exists.
int StatsServer::Bind() {
    int port = -1;
    if (options_.port == 0)
        port = server_->bind_to_any_port(options_.bind);
    else
        port = server_->bind_to_port(options_.bind, options_.port) ? options_.port : -1;
    if (port > 0) server_->applyBacklog();
    return port;
}

// Blocks the calling thread until the server stops, so Stop has to come from another one.
bool StatsServer::Serve() { return server_->listen_after_bind(); }

void StatsServer::Stop() {
    if (server_) server_->stop();
}

bool StatsServer::isRunning() const { return server_ && server_->is_running(); }

}  // namespace stats
