// The stats service's HTTP server: one event-loop thread (epoll) accepts
// connections, reads requests, writes answers and keeps every deadline; a
// pool of workers runs only complete requests. A connection that waits (a
// slow client trickling header lines, an idle kept-alive one) costs a few
// bytes of buffer and no thread.
//   - every request (headers and body) must arrive within `requestDeadlineMs`
//     of the connection's first byte (or of its accept), and its answer must
//     leave within the same time again; a late one gets 408 and is closed;
//   - a request may not exceed `maxRequestBytes` (headers) or `maxBodyBytes`;
//   - at most `connectionsPerClient` connections per client address, and
//     `maxConnections` in all, are open at once; more are answered 503;
//   - a kept-alive connection serves `keepAliveMaxRequests` requests and may
//     sit idle `keepAliveTimeoutMs` between them; pipelined requests are
//     answered in order;
//   - accepted sockets get TCP_NODELAY (an answer is one small write; Nagle's
//     algorithm would hold it back for the client's delayed ACK);
//   - with a certificate and key (UseTls) it speaks HTTPS (TLS 1.2 or newer).
// The handler is called on a worker and answers through its Responder, at
// once or later from any thread (the rune check answers from the hashing
// pool), exactly once.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HttpRequest.h"

namespace stats {

// One worker per core, at least two.
int DefaultWorkers();

struct ConnectionLimits {
    int workers = DefaultWorkers();
    int connectionsPerClient = 8;
    int requestDeadlineMs = 5000;
    int keepAliveTimeoutMs = 5000;
    int keepAliveMaxRequests = 100;
    std::size_t maxRequestBytes = 128 * 1024;
    std::size_t maxBodyBytes = 64 * 1024;
    int backlog = 512;
    int maxConnections = 16384;
};

struct PeerInfo {
    std::string ip;
    int port = 0;
    bool tls = false;
};

using Responder = std::function<void(HttpAnswer)>;
using HttpHandler = std::function<void(const HttpRequest&, const PeerInfo&, Responder)>;

class HttpServer {
public:
    HttpServer(ConnectionLimits limits, HttpHandler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Serve HTTPS with this PEM certificate chain and private key; call before Serve().
    bool UseTls(const std::string& certFile, const std::string& keyFile, std::string* error);
    bool usesTls() const;
    // Binds and listens (port 0: any free port); the bound port, or -1 with `error` set.
    int Bind(const std::string& host, int port, std::string* error = nullptr);
    // Runs the event loop on the calling thread until Stop().
    bool Serve();
    // From any thread, also before Serve().
    void Stop();
    bool isRunning() const;

    // Connections open now (all clients).
    int activeConnections() const;
    // Called with every accepted socket once it is set up (tests look at its options).
    void setAcceptedSocketProbe(std::function<void(int)> probe);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace stats
