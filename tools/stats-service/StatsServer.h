// The stats service's HTTP side: one form-post endpoint at "/" that speaks
// the game's three requests (by their "func" field) and a small probe page
// for GET "/". Replies are plain text with fields separated by U+2020.
//
// Also answers a load balancer: GET /healthz (the process serves) and
// GET /readyz (the database answers too).
//
// Logs one JSON line per request (time, client address, method, path, the
// func asked for, status, bytes, milliseconds, outcome); never a form body,
// a query, a password or an account name. Connections are handled by
// HttpServer's event loop; account checks are rate-limited and hashed on
// their own threads (RuneGuard.h), never on an HTTP worker, so the level
// check keeps answering under load.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HttpServer.h"
#include "RuneGuard.h"
#include "StatsStore.h"

namespace stats {

using Form = std::vector<std::pair<std::string, std::string>>;

// Decodes an "application/x-www-form-urlencoded" body, keeping field order.
Form ParseForm(const std::string& body);

// A log line of the service itself, in the access log's JSON form.
std::string EventLogLine(const std::string& level, const std::string& message);

struct ServiceOptions {
    std::string bind = "127.0.0.1";
    int port = 8765;
    bool cen = false;  // the content switch the level check hands out
    bool ads = true;   // whether interstitial ads are allowed
    ConnectionLimits connections;
    AttemptRules attempts;
    int hashThreads = 2;         // account checks run here, never on the HTTP workers
    int hashQueue = 16;          // account checks waiting beyond this are refused as busy
    std::string tlsCertificate;  // PEM files; both set: the service speaks HTTPS
    std::string tlsKey;
    // Proxies (exact addresses) whose X-Forwarded-For names the client: the
    // rune attempt limits and the log then count the real client's address.
    std::vector<std::string> trustedProxies;
};

struct Reply {
    int status = 200;
    std::string body;
    int retryAfterSeconds = 0;  // sent as Retry-After when set
    std::string outcome;        // for the access log: what happened, no secrets
    std::string contentType = "text/plain; charset=utf-8";
};

class StatsServer {
public:
    StatsServer(StatsStore& store, ServiceOptions options, std::function<void(const std::string&)> log);
    ~StatsServer();

    // The answer to one form post from the client at `address`: `done` is
    // called once, at once or (rune checks) later from the hashing pool.
    void HandleAsync(const Form& form, const std::string& address, std::function<void(Reply)> done);
    // The same, waiting for the answer (tests, fuzzing).
    Reply Handle(const Form& form, const std::string& address = "local");

    // Sets up TLS when configured and binds options.port (0: any free port);
    // the bound port, or -1 with `error` set.
    int Bind(std::string* error = nullptr);
    // Serves until Stop(); call after Bind().
    bool Serve();
    void Stop();
    bool isRunning() const;
    // The HTTP side (tests look at its connections).
    HttpServer& http() { return *server_; }

private:
    void serveHttp(const HttpRequest& request, const PeerInfo& peer, Responder respond);
    void checkRune(const std::string& address, const std::string& user, const std::string& password,
                   const std::string& rune, const std::string& device, const std::function<void(Reply)>& done);

    StatsStore& store_;
    ServiceOptions options_;
    std::function<void(const std::string&)> log_;
    AttemptLimiter limiter_;
    HashWorkers hashers_;
    std::unique_ptr<HttpServer> server_;
};

}  // namespace stats
