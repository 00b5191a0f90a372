// The stats service's event loop, worker pool and TLS.
#include "HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace stats {

// Serves HTTP, optionally over TLS, from one epoll loop that owns the connections and a pool of
// threads that runs the handler. The loop reads bytes, has them parsed, and posts a complete
// request to the pool; the answer returns through a mailbox whose eventfd wakes the loop, which
// then writes it. Workers get copies and a connection number, not the connection itself, so
// connection state needs no lock. UseTls and Bind come before Serve, which blocks until Stop is
// called. Deadlines are checked by a periodic sweep of the connection table.
int DefaultWorkers() { return static_cast<int>(std::max(2u, std::thread::hardware_concurrency())); }

namespace {

using Clock = std::chrono::steady_clock;

// These values travel in the epoll event's 64-bit data field. Connection numbers start at 16 and
// count upwards, so they cannot be mistaken for the two tags.
constexpr uint64_t kListenTag = 1;
constexpr uint64_t kWakeTag = 2;
constexpr uint64_t kFirstConnection = 16;
constexpr auto kSweepEvery = std::chrono::milliseconds(25);

// An address family other than IPv4 or IPv6 yields an empty address and port 0.
void peerAddress(const sockaddr_storage& addr, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    port = 0;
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

std::string tlsError() {
    unsigned long e = ERR_get_error();
    if (e == 0) return "unknown TLS error";
    char text[256];
    ERR_error_string_n(e, text, sizeof text);
    // Drops the remaining queued errors, so they cannot be taken for the cause of a later failure
    // on this thread.
    ERR_clear_error();
    return text;
}

// The workers that run complete requests.
class WorkerPool {
public:
    explicit WorkerPool(int threads) {
        for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { run(); });
    }
    ~WorkerPool() { shutdown(); }
    void post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            // A job posted after shutdown has begun is dropped without being run.
            if (stopping_) return;
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }
    // Runs what is queued, then joins.
    void shutdown() {
        {
            std::lock_guard lock(mutex_);
            if (stopping_ && threads_.empty()) return;
            stopping_ = true;
        }
        wake_.notify_all();
        // Joined without holding the mutex: the workers need it to take the jobs still queued. A
        // second call finds no threads left and returns above.
        for (auto& t : threads_) t.join();
        threads_.clear();
    }

private:
    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                // Stopping alone does not end a worker; it leaves once the queue is empty too,
                // which is how queued jobs still get run.
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs outside the lock, so a slow job does not hold up the others. An exception
            // leaving the job would end the process, so jobs have to catch their own.
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

// Answers on their way back from workers (and the hashing pool) to the loop.
struct Mailbox {
    // The connection number and the request number together let the loop recognise an answer that
    // comes too late or a second time.
    struct Item {
        uint64_t connection;
        uint64_t request;
        HttpAnswer answer;
    };
    explicit Mailbox(int fd) : eventFd(fd) {}
    // The mailbox owns the descriptor. Responders share the mailbox, so the descriptor stays open
    // until the last of them is gone, even after the server.
    ~Mailbox() { ::close(eventFd); }
    void post(Item item) {
        {
            std::lock_guard lock(mutex);
            if (!open) return;
            items.push_back(std::move(item));
        }
        wake();
    }
    void wake() const {
        // An eventfd adds up what is written to it, so several posts may arrive as a single event.
        // The loop therefore takes the whole list each time.
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(eventFd, &one, sizeof one);
    }
    std::vector<Item> take() {
        std::lock_guard lock(mutex);
        std::vector<Item> out;
        out.swap(items);
        return out;
    }
    // Later posts are dropped from here on, but the descriptor stays open for holders that still
    // call wake.
    void close() {
        std::lock_guard lock(mutex);
        open = false;
        items.clear();
    }
    const int eventFd;
    std::mutex mutex;
    std::vector<Item> items;
    bool open = true;
};

// A TLS connection starts in Handshake, a plain one in Reading. A request then goes through
// Working and Writing, and from there back to Reading or, when the connection is to end, to
// Draining. Errors and time-outs found by the loop go from Reading straight to Writing.
enum class State { Handshake, Reading, Working, Writing, Draining };

struct Connection {
    uint64_t id = 0;
    int fd = -1;
    std::string ip;
    int port = 0;
    SSL* ssl = nullptr;
    State state = State::Reading;
    // The interest last registered with epoll, kept so that setInterest can skip a needless system
    // call.
    uint32_t events = 0;
    std::string in;
    std::string out;
    // How much of out has left already; a blocked write resumes from here.
    std::size_t outSent = 0;
    bool requestStarted = true;  // bytes of a request (or a fresh connection): the request deadline runs
    Clock::time_point deadline;
    int served = 0;
    uint64_t request = 0;  // number of the request being worked on
    bool continueSent = false;
    bool closeAfterWrite = false;
    bool tlsWantsWrite = false;
    bool dead = false;  // closed; removed from the table after the current events
    // Of the request being worked on.
    int minorVersion = 1;
    bool keepAlive = true;
    bool headOnly = false;
};

}  // namespace

// Apart from the atomics and the mailbox, these members belong to the thread inside serve and are
// used there without a lock.
struct HttpServer::Impl {
    ConnectionLimits limits;
    HttpHandler handler;
    std::function<void(int)> probe;
    SSL_CTX* tls = nullptr;

    int listenFd = -1;
    int epollFd = -1;
    std::shared_ptr<Mailbox> mailbox;
    std::atomic<bool> stopRequested = false;
    std::atomic<bool> running = false;
    std::atomic<int> active = 0;

    std::unordered_map<uint64_t, std::unique_ptr<Connection>> connections;
    std::vector<uint64_t> graveyard;
    std::map<std::string, int> perClient;
    uint64_t nextId = kFirstConnection;
    bool acceptPaused = false;
    Clock::time_point acceptResume;
    std::unique_ptr<WorkerPool> workers;

    Impl(ConnectionLimits l, HttpHandler h) : limits(l), handler(std::move(h)) {
        // Made here rather than in serve, so that Stop can wake the mailbox before serving has
        // begun. A failure leaves -1, which serve checks.
        int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        mailbox = std::make_shared<Mailbox>(fd);
    }
    ~Impl() {
        for (auto& [id, c] : connections) destroy(*c);
        connections.clear();
        if (listenFd >= 0) ::close(listenFd);
        if (epollFd >= 0) ::close(epollFd);
        if (tls) SSL_CTX_free(tls);
    }

    std::chrono::milliseconds requestDeadline() const { return std::chrono::milliseconds(limits.requestDeadlineMs); }

    void setInterest(Connection& c, uint32_t events) {
        if (c.events == events) return;
        epoll_event e{};
        e.events = events;
        e.data.u64 = c.id;
        ::epoll_ctl(epollFd, EPOLL_CTL_MOD, c.fd, &e);
        c.events = events;
    }

    // Undoes what acceptAll counted for the connection, so it may be called just once those counts
    // are made; a second call does nothing. The SSL object does not own the socket, which is why
    // both are released.
    void destroy(Connection& c) {
        if (c.dead) return;
        c.dead = true;
        if (c.ssl) SSL_free(c.ssl);
        c.ssl = nullptr;
        if (c.fd >= 0) ::close(c.fd);  // also leaves the epoll set
        c.fd = -1;
        auto it = perClient.find(c.ip);
        if (it != perClient.end() && --it->second <= 0) perClient.erase(it);
        --active;
    }

    // The entry stays in the table until bury, because callers further up the stack still hold a
    // reference to the connection.
    void close(Connection& c) {
        if (c.dead) return;
        destroy(c);
        graveyard.push_back(c.id);
    }
    void bury() {
        for (uint64_t id : graveyard) connections.erase(id);
        graveyard.clear();
    }

    /* ACCEPTING */

    // Accepts what is waiting, at most a batch: clients that reconnect as fast
    // as they are turned away must not keep the loop from the others' requests.
    void acceptAll(Clock::time_point now) {
        // Level-triggered epoll reports the listening socket again if more than 64 are waiting, so
        // the rest are taken in the next round.
        for (int batch = 0; batch < 64; ++batch) {
            sockaddr_storage addr{};
            socklen_t len = sizeof addr;
            int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                // The call was interrupted or that one client has gone already; the next in the
                // queue is still worth taking.
                if (errno == EINTR || errno == ECONNABORTED) continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // Out of descriptors: stop accepting for a moment rather than spin.
                    ::epoll_ctl(epollFd, EPOLL_CTL_DEL, listenFd, nullptr);
                    // Tells sweep to put the listening socket back into the epoll set once
                    // acceptResume has passed.
                    acceptPaused = true;
                    acceptResume = now + std::chrono::milliseconds(100);
                }
                return;
            }
            int yes = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            if (probe) probe(fd);
            std::string ip;
            int port = 0;
            peerAddress(addr, ip, port);
            int& mine = perClient[ip];
            // With a limit of 8 per client, the eighth connection is let in and the ninth refused.
            // Looking up the address created an entry of 0 for a new client, which is erased again
            // so that refused addresses do not pile up.
            if (mine >= limits.connectionsPerClient || static_cast<int>(connections.size()) >= limits.maxConnections) {
                if (mine == 0) perClient.erase(ip);
                // Before a handshake a TLS client could not read a plain-text answer, so it is
                // just disconnected.
                if (!tls) {
                    static const std::string busy =
                        FormatHttpResponse({503,
                                            "text/plain; charset=utf-8",
                                            "ERROR\xE2\x80\xA0too many connections, retry later",
                                            {{"Retry-After", "5"}},
                                            true},
                                           1, false);
                    ::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                }
                ::close(fd);
                continue;
            }
            // Counted before the steps that can fail, since destroy takes both counts back.
            ++mine;
            ++active;
            auto c = std::make_unique<Connection>();
            c->id = nextId++;
            c->fd = fd;
            c->ip = std::move(ip);
            c->port = port;
            // On TLS this one deadline covers the handshake and the first request together;
            // finishing the handshake does not extend it.
            c->deadline = now + requestDeadline();
            c->state = State::Reading;
            if (tls) {
                c->ssl = SSL_new(tls);
                if (!c->ssl || SSL_set_fd(c->ssl, fd) != 1) {
                    destroy(*c);  // the table never held it
                    continue;
                }
                SSL_set_accept_state(c->ssl);
                c->state = State::Handshake;
            }
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.u64 = c->id;
            c->events = EPOLLIN;
            if (::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &e) != 0) {
                destroy(*c);
                continue;
            }
            connections.emplace(c->id, std::move(c));
        }
    }

    /* READING AND WRITING */

    enum class Io { Progress, Blocked, Closed };

    // Reads what is there, keeping at most the request limit plus one chunk buffered.
    Io readAvailable(Connection& c) {
        char buffer[16 * 1024];
        const std::size_t cap = limits.maxRequestBytes + limits.maxBodyBytes + sizeof buffer;
        for (;;) {
            // Leaves further bytes in the socket, so a client cannot make the buffer grow without
            // end. With limits of 16 KiB and 64 KiB, reading pauses at 96 KiB.
            if (c.in.size() >= cap) return Io::Progress;
            ssize_t n;
            if (c.ssl) {
                // SSL_get_error also looks at the thread's error queue, where a leftover entry
                // would make this call look failed.
                ERR_clear_error();
                n = SSL_read(c.ssl, buffer, sizeof buffer);
                if (n <= 0) {
                    int e = SSL_get_error(c.ssl, static_cast<int>(n));
                    if (e == SSL_ERROR_WANT_READ) return Io::Blocked;
                    if (e == SSL_ERROR_WANT_WRITE) {
                        // TLS may have to send before it can read on. The flag makes
                        // updateInterest wait for the socket to become writable as well.
                        c.tlsWantsWrite = true;
                        return Io::Blocked;
                    }
                    return Io::Closed;
                }
                c.tlsWantsWrite = false;
            } else {
                n = ::recv(c.fd, buffer, sizeof buffer, 0);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    if (errno == EAGAIN || errno == EWOULDBLOCK) return Io::Blocked;
                    return Io::Closed;
                }
                if (n == 0) return Io::Closed;
            }
            if (c.state == State::Draining) continue;  // read only to let the answer arrive before the close
            c.in.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Progress means that everything is out and the buffer is empty again. Blocked keeps outSent,
    // and the next writable event continues from there.
    Io flush(Connection& c) {
        while (c.outSent < c.out.size()) {
            const char* p = c.out.data() + c.outSent;
            const std::size_t left = c.out.size() - c.outSent;
            ssize_t n;
            if (c.ssl) {
                ERR_clear_error();
                // SSL_write takes an int, so one call is given at most 1 MiB and the loop sends
                // the rest.
                n = SSL_write(c.ssl, p, static_cast<int>(std::min<std::size_t>(left, 1 << 20)));
                if (n <= 0) {
                    int e = SSL_get_error(c.ssl, static_cast<int>(n));
                    if (e == SSL_ERROR_WANT_WRITE || e == SSL_ERROR_WANT_READ) return Io::Blocked;
                    return Io::Closed;
                }
            } else {
                n = ::send(c.fd, p, left, MSG_NOSIGNAL);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    if (errno == EAGAIN || errno == EWOULDBLOCK) return Io::Blocked;
                    return Io::Closed;
                }
            }
            c.outSent += static_cast<std::size_t>(n);
        }
        c.out.clear();
        c.outSent = 0;
        return Io::Progress;
    }

    // The interest a connection's state asks for.
    void updateInterest(Connection& c) {
        uint32_t ev = 0;
        switch (c.state) {
            case State::Handshake:
                ev = c.tlsWantsWrite ? EPOLLOUT : EPOLLIN;
                break;
            case State::Reading:
                // Output can be waiting in this state when a 100 Continue did not go out whole.
                ev = EPOLLIN | (c.out.empty() && !c.tlsWantsWrite ? 0u : EPOLLOUT);
                break;
            case State::Working:
                // No reading while a worker has the request, so whatever the client sends next
                // waits in the socket. Epoll reports errors and hang-ups even with no interest
                // set.
                ev = 0;
                break;
            case State::Writing:
                ev = EPOLLOUT;
                break;
            case State::Draining:
                ev = EPOLLIN;
                break;
        }
        setInterest(c, ev);
    }

    // Queues an answer the loop makes itself (an error or a time-out) and closes after it.
    void answerAndClose(Connection& c, int status, const std::string& reason, Clock::time_point now) {
        HttpAnswer a;
        a.status = status;
        a.body = "ERROR\xE2\x80\xA0" + reason;
        // Appended rather than assigned, as part of a 100 Continue may still be unsent and must go
        // first.
        c.out += FormatHttpResponse(a, 1, false);
        c.closeAfterWrite = true;
        c.state = State::Writing;
        c.deadline = now + requestDeadline();
        c.in.clear();
        write(c, now);
    }

    // Half-closes and reads on for a moment, so the client gets the last answer
    // rather than a reset for the bytes it had still sent.
    void startDraining(Connection& c, Clock::time_point now) {
        if (c.ssl) {
            ERR_clear_error();
            // Sends the TLS closing message, which has to happen before the socket's sending side
            // is shut down.
            SSL_shutdown(c.ssl);
        }
        ::shutdown(c.fd, SHUT_WR);
        c.state = State::Draining;
        // A request deadline of 5000 ms gives 1000 ms of draining, one of 400 ms gives 400.
        c.deadline = now + std::min(requestDeadline(), std::chrono::milliseconds(1000));
        updateInterest(c);
    }

    // Sends what is queued and decides what follows. A blocked socket keeps the state and waits
    // for a writable event; a finished answer leads to draining or to the next request.
    void write(Connection& c, Clock::time_point now) {
        Io io = flush(c);
        if (io == Io::Closed) return close(c);
        if (io == Io::Blocked) return updateInterest(c);
        if (c.state != State::Writing) return updateInterest(c);
        if (c.closeAfterWrite) return startDraining(c, now);
        // Ready for the next request on this connection.
        c.state = State::Reading;
        // Bytes left over from the last read are the start of a next request, so the request
        // deadline applies at once instead of the idle one.
        c.requestStarted = !c.in.empty();
        c.deadline =
            now + (c.requestStarted ? requestDeadline() : std::chrono::milliseconds(limits.keepAliveTimeoutMs));
        updateInterest(c);
        // No new event would announce bytes that are already buffered, so they are parsed now.
        // This does not recurse without end: parse either waits, hands over to a worker, or
        // answers and closes.
        if (!c.in.empty()) parse(c, now);
    }

    void parse(Connection& c, Clock::time_point now) {
        HttpRequest request;
        ParseResult r = ParseHttpRequest(c.in, {limits.maxRequestBytes, limits.maxBodyBytes}, request);
        if (r.kind == ParseResult::Kind::Error) return answerAndClose(c, r.status, r.reason, now);
        if (r.kind == ParseResult::Kind::Incomplete) {
            if (r.expectContinue && !c.continueSent) {
                // Set once per request, because parse runs again on every read and would otherwise
                // repeat the interim answer.
                c.continueSent = true;
                c.out += "HTTP/1.1 100 Continue\r\n\r\n";
                if (flush(c) == Io::Closed) return close(c);
            }
            return updateInterest(c);
        }
        // Removes just this request; a following one stays buffered until the answer to this one
        // has been written.
        c.in.erase(0, r.consumed);
        c.continueSent = false;
        c.state = State::Working;
        c.request++;
        // Kept on the connection because the request itself moves into the job, and the answer's
        // format depends on these three.
        c.minorVersion = request.minorVersion;
        c.keepAlive = request.keepAlive;
        c.headOnly = request.method == "HEAD";
        updateInterest(c);

        auto box = mailbox;
        const uint64_t id = c.id, number = c.request;
        // Holds the mailbox and two numbers instead of a reference to the connection, so it may be
        // called from another thread and after the connection has closed.
        Responder respond = [box, id, number](HttpAnswer answer) { box->post({id, number, std::move(answer)}); };
        PeerInfo peer{c.ip, c.port, c.ssl != nullptr};
        workers->post([this, request = std::move(request), peer = std::move(peer), respond]() mutable {
            try {
                handler(request, peer, respond);
            } catch (const std::exception&) {
                // Should the handler have answered before throwing, this second answer is
                // discarded by onAnswer.
                respond({500, "text/plain; charset=utf-8", "ERROR\xE2\x80\xA0internal error", {}, true});
            }
        });
    }

    void onAnswer(Mailbox::Item& item, Clock::time_point now) {
        auto it = connections.find(item.connection);
        if (it == connections.end()) return;  // closed meanwhile
        Connection& c = *it->second;
        // Lets through just the first answer to the current request. Once it is taken the state is
        // no longer Working, and by the next request the number has changed.
        if (c.dead || c.state != State::Working || c.request != item.request) return;
        // Counted before the comparison: with a maximum of 100, the hundredth answer finds 100 <
        // 100 false and closes the connection.
        ++c.served;
        const bool keepAlive =
            c.keepAlive && !item.answer.close && c.served < limits.keepAliveMaxRequests && !stopRequested.load();
        c.out += FormatHttpResponse(item.answer, c.minorVersion, keepAlive, c.headOnly);
        c.closeAfterWrite = !keepAlive;
        c.state = State::Writing;
        c.deadline = now + requestDeadline();
        write(c, now);
    }

    void onEvent(Connection& c, uint32_t events, Clock::time_point now) {
        if (events & EPOLLERR) return close(c);
        switch (c.state) {
            case State::Handshake: {
                ERR_clear_error();
                int rc = SSL_do_handshake(c.ssl);
                if (rc != 1) {
                    int e = SSL_get_error(c.ssl, rc);
                    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
                        c.tlsWantsWrite = e == SSL_ERROR_WANT_WRITE;
                        return updateInterest(c);
                    }
                    return close(c);
                }
                c.tlsWantsWrite = false;
                c.state = State::Reading;
                // Goes on to read at once, because TLS may have taken in request bytes along with
                // the handshake, and epoll would not report those again.
                [[fallthrough]];
            }
            case State::Reading: {
                if (!c.out.empty() && flush(c) == Io::Closed) return close(c);
                const std::size_t before = c.in.size();
                Io io = readAvailable(c);
                if (c.in.size() > before && !c.requestStarted) {
                    // The first byte of the next request on a kept-alive connection.
                    c.requestStarted = true;
                    c.deadline = now + requestDeadline();
                }
                if (c.in.size() > before) parse(c, now);
                // Parsing may have moved the connection on to Working or Writing. A client that
                // only closed its sending side after the request thus still gets its answer.
                if (io == Io::Closed && !c.dead && c.state == State::Reading) close(c);
                return;
            }
            case State::Working:
                // Only hang-ups arrive here; the answer is dropped with the connection.
                if (events & EPOLLHUP) close(c);
                return;
            case State::Writing:
                return write(c, now);
            case State::Draining:
                // Ends when the client closes too; otherwise the deadline set by startDraining
                // ends it.
                if (readAvailable(c) == Io::Closed) close(c);
                return;
        }
    }

    void sweep(Clock::time_point now) {
        if (acceptPaused && now >= acceptResume) {
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.u64 = kListenTag;
            ::epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &e);
            acceptPaused = false;
        }
        std::vector<Connection*> late;
        for (auto& [id, c] : connections)
            if (!c->dead && c->state != State::Working && now >= c->deadline) late.push_back(c.get());
        for (Connection* c : late) {
            if (c->dead) continue;
            // A 408 goes to a client that began a request, or connected and sent none. An idle
            // kept-alive connection, or one with output stuck, is closed without an answer.
            if (c->state == State::Reading && c->requestStarted && c->out.empty())
                answerAndClose(*c, 408, "the request took too long", now);
            else
                close(*c);
        }
    }

    // Blocks the calling thread until Stop. False means that serving never began: no bound socket,
    // no epoll or no eventfd.
    bool serve() {
        if (listenFd < 0) return false;
        epollFd = ::epoll_create1(EPOLL_CLOEXEC);
        if (epollFd < 0 || mailbox->eventFd < 0) return false;
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.u64 = kListenTag;
        ::epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &e);
        e.data.u64 = kWakeTag;
        ::epoll_ctl(epollFd, EPOLL_CTL_ADD, mailbox->eventFd, &e);
        // TLS writes go through write(2), which would raise SIGPIPE on a closed peer.
        if (tls) std::signal(SIGPIPE, SIG_IGN);
        workers = std::make_unique<WorkerPool>(limits.workers);
        running = true;

        std::vector<epoll_event> events(512);
        Clock::time_point lastSweep = Clock::now();
        while (!stopRequested) {
            // The 25 ms limit lets the sweep run on time even when no socket has anything to
            // report.
            int n = ::epoll_wait(epollFd, events.data(), static_cast<int>(events.size()), 25);
            // After an interrupting signal n is -1, the event loop below does nothing, and the
            // sweep still gets its turn.
            if (n < 0 && errno != EINTR) break;
            const Clock::time_point now = Clock::now();
            for (int i = 0; i < n; ++i) {
                const uint64_t tag = events[i].data.u64;
                if (tag == kListenTag) {
                    acceptAll(now);
                } else if (tag == kWakeTag) {
                    uint64_t count;
                    // Resets the counter before the items are taken. An answer posted after the
                    // take then raises a new event; in the opposite order its wake-up could be
                    // swallowed.
                    [[maybe_unused]] ssize_t r = ::read(mailbox->eventFd, &count, sizeof count);
                    for (auto& item : mailbox->take()) onAnswer(item, now);
                } else {
                    // Looked up by number because an earlier event of the same batch may have
                    // closed this connection.
                    auto it = connections.find(tag);
                    if (it != connections.end() && !it->second->dead) onEvent(*it->second, events[i].events, now);
                }
            }
            bury();
            if (now - lastSweep >= kSweepEvery) {
                sweep(now);
                bury();
                lastSweep = now;
            }
        }
        // Requests already with the workers finish; their answers go nowhere.
        workers->shutdown();
        // After the workers, since their jobs still post here. Responders kept elsewhere find the
        // mailbox closed and do nothing.
        mailbox->close();
        for (auto& [id, c] : connections) destroy(*c);
        connections.clear();
        running = false;
        return true;
    }
};

HttpServer::HttpServer(ConnectionLimits limits, HttpHandler handler)
    : impl_(std::make_unique<Impl>(limits, std::move(handler))) {}

// Does not wait for the loop, so Serve must have returned before the server is destroyed.
HttpServer::~HttpServer() { Stop(); }

// The new context is installed after every check has passed; on failure it is freed and any
// earlier one stays in use.
bool HttpServer::UseTls(const std::string& certFile, const std::string& keyFile, std::string* error) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + tlsError();
        if (ctx) SSL_CTX_free(ctx);
        return false;
    };
    if (!ctx) return fail("cannot set up TLS");
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // flush needs both modes: a partial write lets outSent advance piece by piece, and a retry may
    // pass another address because the out string can have been reallocated.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION);
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1)
        return fail("cannot read the certificate " + certFile);
    if (SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
        return fail("cannot read the private key " + keyFile);
    if (SSL_CTX_check_private_key(ctx) != 1) return fail("the private key does not match the certificate");
    if (impl_->tls) SSL_CTX_free(impl_->tls);
    impl_->tls = ctx;
    return true;
}

bool HttpServer::usesTls() const { return impl_->tls != nullptr; }

// Returns the port really bound, or -1. With port 0 the system picks one, which getsockname
// reveals. An empty host listens on the wildcard address.
int HttpServer::Bind(const std::string& host, int port, std::string* error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    int rc = ::getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found);
    if (rc != 0) {
        if (error) *error = "cannot resolve " + host + ": " + gai_strerror(rc);
        return -1;
    }
    int fd = -1;
    std::string why;
    // The first resolved address that can be bound and listened on is used; the others are not
    // tried.
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        // Reuse the address after a restart, but never share the port with a
        // second running service (no SO_REUSEPORT).
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, impl_->limits.backlog) == 0) break;
        // Read before the close, which may overwrite errno.
        why = std::strerror(errno);
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    if (fd < 0) {
        if (error) *error = "cannot listen on " + host + ":" + service + ": " + why;
        return -1;
    }
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    std::string ip;
    int bound = 0;
    peerAddress(addr, ip, bound);
    // A second call replaces the socket of the first, and does so once the new one is listening.
    if (impl_->listenFd >= 0) ::close(impl_->listenFd);
    impl_->listenFd = fd;
    return bound;
}

bool HttpServer::Serve() {
    // A Stop that came first counts: the server returns without serving, and since the flag is not
    // cleared again, it cannot be restarted.
    if (impl_->stopRequested) return true;
    return impl_->serve();
}

void HttpServer::Stop() {
    // The flag is set before the wake-up, so the loop sees it when it wakes. Returns at once,
    // without waiting for the loop to end.
    impl_->stopRequested = true;
    impl_->mailbox->wake();
}

bool HttpServer::isRunning() const { return impl_->running; }

int HttpServer::activeConnections() const { return impl_->active; }

// Has to be set before Serve, as the loop reads it without a lock.
void HttpServer::setAcceptedSocketProbe(std::function<void(int)> probe) { impl_->probe = std::move(probe); }

}  // namespace stats
