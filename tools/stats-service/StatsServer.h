// The stats service's HTTP side: one form-post endpoint at "/" that speaks
// the game's three requests (by their "func" field) and a small probe page
// for GET "/". Replies are plain text with fields separated by U+2020.
//
// Logs one line per request (function, game code, outcome); never a form
// body, a password or an account name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "StatsStore.h"

namespace httplib {
class Server;
}

namespace stats {

using Form = std::vector<std::pair<std::string, std::string>>;

// Decodes an "application/x-www-form-urlencoded" body, keeping field order.
Form ParseForm(const std::string& body);

struct ServiceOptions {
    std::string bind = "127.0.0.1";
    int port = 8765;
    bool cen = false;  // the content switch the level check hands out
    bool ads = true;   // whether interstitial ads are allowed
};

struct Reply {
    int status = 200;
    std::string body;
};

class StatsServer {
public:
    StatsServer(StatsStore& store, ServiceOptions options, std::function<void(const std::string&)> log);
    ~StatsServer();

    // The answer to one form post; used by the HTTP handler and by tests.
    Reply Handle(const Form& form);

    // Binds options.port (0: any free port); the bound port, or -1.
    int Bind();
    // Serves until Stop(); call after Bind().
    bool Serve();
    void Stop();
    bool isRunning() const;

private:
    StatsStore& store_;
    ServiceOptions options_;
    std::function<void(const std::string&)> log_;
    std::unique_ptr<httplib::Server> server_;
};

}  // namespace stats
