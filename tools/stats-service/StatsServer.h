// The stats service's HTTP side: one form-post endpoint at "/" that speaks
// the game's three requests (by their "func" field) and a small probe page
// for GET "/". Replies are plain text with fields separated by U+2020.
//
// Logs one line per request (function, game code, outcome); never a form
// body, a password or an account name. Connections are guarded by
// GuardedHttpServer; account checks are rate-limited and hashed off the HTTP
// workers (RuneGuard.h), so the level check keeps answering under load.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GuardedHttpServer.h"
#include "RuneGuard.h"
#include "StatsStore.h"

namespace stats {

using Form = std::vector<std::pair<std::string, std::string>>;

// Decodes an "application/x-www-form-urlencoded" body, keeping field order.
Form ParseForm(const std::string& body);

struct ServiceOptions {
    std::string bind = "127.0.0.1";
    int port = 8765;
    bool cen = false;  // the content switch the level check hands out
    bool ads = true;   // whether interstitial ads are allowed
    ConnectionLimits connections;
    AttemptRules attempts;
    int hashThreads = 2;  // account checks run here, never on the HTTP workers
    int hashQueue = 16;   // account checks waiting beyond this are refused as busy
};

struct Reply {
    int status = 200;
    std::string body;
    int retryAfterSeconds = 0;  // sent as Retry-After when set
};

class StatsServer {
public:
    StatsServer(StatsStore& store, ServiceOptions options, std::function<void(const std::string&)> log);
    ~StatsServer();

    // The answer to one form post from the client at `address`; used by the
    // HTTP handler and by tests.
    Reply Handle(const Form& form, const std::string& address = "local");

    // Binds options.port (0: any free port); the bound port, or -1.
    int Bind();
    // Serves until Stop(); call after Bind().
    bool Serve();
    void Stop();
    bool isRunning() const;
    // The HTTP side (tests look at its connections).
    GuardedHttpServer& http() { return *server_; }

private:
    StatsStore& store_;
    ServiceOptions options_;
    std::function<void(const std::string&)> log_;
    AttemptLimiter limiter_;
    HashWorkers hashers_;
    std::unique_ptr<GuardedHttpServer> server_;
};

}  // namespace stats
