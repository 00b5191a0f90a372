// The stats service's connection handling: deadlines, per-client bounds,
// keep-alive limits and socket options around httplib's request parser.
#include "GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

namespace stats {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Runs each accepted connection on a pool worker, from admission to close.
// process_and_close_socket counts the client in with enter, serves requests in a loop through
// httplib's process_request, and counts it out with leave. Each request gets its own
// DeadlineStream, which carries the time limit and the byte budget into the library's parser. The
// counters are shared by the workers and guarded by mutex_.
int msUntil(SteadyClock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

// Waits until `sock` is ready for `events` or the deadline passes.
bool waitFor(int sock, short events, SteadyClock::time_point deadline) {
    // A signal can interrupt poll early; the loop then waits again, but only for the time that is
    // left.
    for (;;) {
        pollfd p{sock, events, 0};
        int rc = ::poll(&p, 1, msUntil(deadline));
        // Hang-up and error count as ready, so the recv or send that follows reports the condition
        // itself.
        if (rc > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        if (rc == 0) return false;
        if (errno != EINTR) return false;
    }
}

// For an address family other than IPv4 and IPv6, `ip` becomes empty and `port` keeps the caller's
// value.
void addressOf(const sockaddr_storage& addr, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(addr);
        inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
        port = ntohs(a.sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(addr);
        inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
        port = ntohs(a.sin6_port);
    }
    ip = text;
}

// On failure the address is empty and the port 0; such connections then share one entry in the
// per-client count.
void peerOf(int sock, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    ip.clear();
    port = 0;
    if (::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len) == 0) addressOf(addr, ip, port);
}

// One request's view of the connection: reads and writes fail once the
// request's deadline has passed or it has sent more than its byte budget.
// Reads are buffered, since the header parser asks for one byte at a time.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(int sock, std::string ip, int port, SteadyClock::time_point deadline, std::size_t budget)
        : sock_(sock), ip_(std::move(ip)), port_(port), deadline_(deadline), budget_(budget) {}

    // Buffered bytes are checked first, because poll knows nothing of data already taken from the
    // socket.
    bool is_readable() const override { return used_ < filled_ || waitFor(sock_, POLLIN, deadline_); }
    bool is_writable() const override { return waitFor(sock_, POLLOUT, writeDeadline()); }

    // Hands out buffered bytes and goes to the socket only when none are left. It may return fewer
    // bytes than asked; 0 means the client closed, -1 an error, a timeout or a spent budget.
    ssize_t read(char* ptr, size_t size) override {
        if (used_ == filled_) {
            if (budget_ == 0 || !waitFor(sock_, POLLIN, deadline_)) return -1;
            ssize_t n;
            do {
                // Capping recv by the budget makes the limit exact: with 5000 bytes left, one call
                // takes at most 4096, the next at most 904, and the one after that fails.
                n = ::recv(sock_, buffer_, std::min(sizeof buffer_, budget_), 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0) return n;
            budget_ -= static_cast<std::size_t>(n);
            used_ = 0;
            filled_ = static_cast<std::size_t>(n);
        }
        std::size_t n = std::min(size, filled_ - used_);
        std::memcpy(ptr, buffer_ + used_, n);
        used_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        std::size_t done = 0;
        while (done < size) {
            // If part of the data has gone out, its count is returned rather than an error; -1
            // means nothing was sent by this call.
            if (!waitFor(sock_, POLLOUT, writeDeadline())) return done > 0 ? static_cast<ssize_t>(done) : -1;
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
            // SIGPIPE could end the process.
            ssize_t n = ::send(sock_, ptr + done, size - done, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                return done > 0 ? static_cast<ssize_t>(done) : -1;
            }
            done += static_cast<std::size_t>(n);
        }
        return static_cast<ssize_t>(done);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = ip_;
        port = port_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        ip.clear();
        port = 0;
        if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) addressOf(addr, ip, port);
    }
    socket_t socket() const override { return sock_; }

    // Bytes already received beyond what the parser consumed (a pipelined next request).
    bool hasBuffered() const { return used_ < filled_; }

private:
    // The answer gets as long again as the request had, counted from when it is written.
    SteadyClock::time_point writeDeadline() const {
        // Set on first use and then kept, so all writes of one answer share a single deadline and
        // time spent in the handler is not charged to it. With 5000 ms per request and a first
        // write at 500 ms, the answer has until about 5500 ms.
        if (!writeDeadline_) writeDeadline_ = SteadyClock::now() + (deadline_ - start_);
        return *writeDeadline_;
    }

    // Borrowed: the stream does not close it, since the socket outlives the single request.
    int sock_;
    std::string ip_;
    int port_;
    // Taken at construction, so deadline_ - start_ is the length of the time limit.
    SteadyClock::time_point start_ = SteadyClock::now();
    SteadyClock::time_point deadline_;
    mutable std::optional<SteadyClock::time_point> writeDeadline_;
    std::size_t budget_;
    char buffer_[4096];
    // The unread bytes are buffer_[used_, filled_); equal values mean the buffer is empty.
    std::size_t used_ = 0, filled_ = 0;
};

void closeSocket(int sock) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

}  // namespace

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits) : limits_(limits) {
    const int workers = limits_.workers < 1 ? 1 : limits_.workers;
    // The library takes ownership of the queue this returns. `workers` is captured by value
    // because the call comes after the constructor has ended.
    new_task_queue = [workers] { return new httplib::ThreadPool(static_cast<std::size_t>(workers)); };
    set_tcp_nodelay(true);
}

void GuardedHttpServer::applyBacklog() {
    // Calling listen again on a listening socket updates its backlog on Linux. Before binding
    // there is no socket and nothing happens.
    socket_t sock = svr_sock_;
    if (sock != INVALID_SOCKET) ::listen(sock, limits_.backlog);
}

int GuardedHttpServer::activeConnections() {
    std::lock_guard lock(mutex_);
    return active_;
}

// A true result takes a slot that must be given back with one leave for the same address; a false
// result takes none.
bool GuardedHttpServer::enter(const std::string& address) {
    std::lock_guard lock(mutex_);
    int& n = perClient_[address];
    if (n >= limits_.connectionsPerClient) return false;
    ++n;
    ++active_;
    return true;
}

void GuardedHttpServer::leave(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto it = perClient_.find(address);
    // Entries are erased at zero, so addresses that have gone do not pile up in the map.
    if (it != perClient_.end() && --it->second <= 0) perClient_.erase(it);
    --active_;
}

// Owns `sock` and closes it on both ways out.
bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    std::string ip;
    int port = 0;
    peerOf(sock, ip, port);
    int yes = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    if (probe_) probe_(sock);

    if (!enter(ip)) {
        // Built once and shared by later refusals. Content-Length counts bytes, so the three-byte
        // separator counts as three.
        static const std::string body = "ERROR\xE2\x80\xA0too many connections, retry later";
        static const std::string busy =
            "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Type: text/plain\r\n"
            "Retry-After: 5\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body;
        ::send(sock, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        // No leave here, because enter refused and counted nothing.
        closeSocket(sock);
        return false;
    }

    const auto deadlineLength = std::chrono::milliseconds(limits_.requestDeadlineMs);
    const int maxRequests = limits_.keepAliveMaxRequests < 1 ? 1 : limits_.keepAliveMaxRequests;
    bool ok = true;
    for (int served = 0; served < maxRequests; ++served) {
        // Between requests the connection may idle, but only so long.
        if (served > 0 &&
            !waitFor(sock, POLLIN, SteadyClock::now() + std::chrono::milliseconds(limits_.keepAliveTimeoutMs)))
            break;
        // A new stream per request restarts the deadline and the budget, so a long-lived
        // connection is not cut off for its total time or traffic.
        DeadlineStream stream(sock, ip, port, SteadyClock::now() + deadlineLength, limits_.maxRequestBytes);
        bool closedByClient = false;
        // The second argument tells the library that this is the last request, so the answer can
        // announce the close.
        ok = process_request(stream, served + 1 == maxRequests, closedByClient, [&](httplib::Request& req) {
            req.remote_addr = ip;
            req.remote_port = port;
        });
        // A pipelined request already read into this stream's buffer would be
        // lost with it: such clients get one answer per connection.
        if (!ok || closedByClient || stream.hasBuffered()) break;
    }
    leave(ip);
    closeSocket(sock);
    return ok;
}

}  // namespace stats
