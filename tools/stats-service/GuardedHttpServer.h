// An httplib::Server that holds against slow and greedy clients.
//
// The library's own connection loop only times single reads, so a client that
// sends one header byte every few seconds keeps a worker forever, and its
// listen backlog is fixed at 5. This server keeps the library's request
// parsing and routing but runs each connection itself:
//   - every request (headers and body) must arrive within `requestDeadlineMs`,
//     and its answer must leave within the same time again;
//   - a request may not exceed `maxRequestBytes` in all;
//   - at most `connectionsPerClient` connections per client address are
//     served at once; more are answered 503 and closed at once;
//   - a kept-alive connection serves `keepAliveMaxRequests` requests and may
//     sit idle `keepAliveTimeoutMs` between them;
//   - accepted sockets get TCP_NODELAY (a reply is one small write; Nagle's
//     algorithm would hold it back for the client's delayed ACK);
//   - the listen backlog is raised to `backlog` after binding.
#pragma once

#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace stats {

struct ConnectionLimits {
    int workers = 32;
    int connectionsPerClient = 8;
    int requestDeadlineMs = 5000;
    int keepAliveTimeoutMs = 5000;
    int keepAliveMaxRequests = 100;
    std::size_t maxRequestBytes = 128 * 1024;
    int backlog = 512;
};

class GuardedHttpServer : public httplib::Server {
public:
    explicit GuardedHttpServer(ConnectionLimits limits);

    // Raises the listen backlog; call after bind_to_port / bind_to_any_port.
    void applyBacklog();
    // Called with every accepted socket once it is set up (tests look at its options).
    void setAcceptedSocketProbe(std::function<void(int)> probe) { probe_ = std::move(probe); }
    // Connections being served now (all clients).
    int activeConnections();

private:
    bool process_and_close_socket(socket_t sock) override;
    bool enter(const std::string& address);
    void leave(const std::string& address);

    ConnectionLimits limits_;
    std::function<void(int)> probe_;
    std::mutex mutex_;
    std::map<std::string, int> perClient_;
    int active_ = 0;
};

}  // namespace stats
