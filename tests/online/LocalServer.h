// A real HTTP server on 127.0.0.1 (any free port) inside the test process:
// it records every request and answers with whatever the test sets.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vextest {

struct Recorded {
    std::string method;
    std::string path;
    std::string body;
    std::string contentType;
};

// The test's thread and the server's threads share requests_ and answer_, both guarded by mutex_.
// A test sets an answer, sends a request to url(), then reads requests(). Until an answer is set,
// the reply is 200 without a body.
class LocalServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        int delayMs = 0;
        std::string location;  // sent as a Location header when set
    };

    LocalServer() {
        auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            Answer a;
            {
                // Held only to record the request and copy the answer, so a delayed reply blocks
                // neither the test nor a second request. The request shows up in requests() before
                // its reply goes out.
                std::lock_guard lock(mutex_);
                requests_.push_back({req.method, req.path, req.body, req.get_header_value("Content-Type")});
                a = answer_;
            }
            // Sleeps in 10 ms slices so that Stop() can cut a long delay short; 25 ms becomes
            // three slices, so 30 ms.
            for (int waited = 0; waited < a.delayMs && !stopping_; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.status = a.status;
            if (!a.location.empty()) res.set_header("Location", a.location);
            if (!a.body.empty()) res.set_content(a.body, "text/plain");
        };
        server_.Get(".*", handle);
        server_.Post(".*", handle);
        // Binding comes before the thread starts, so port_ is fixed and url() is usable once the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only reaches a running server: wait until the loop runs (bounded).
        for (int i = 0; i < 2000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() { Stop(); }

    void Stop() {
        // Set before stop(), so handlers in their delay loop end early and join() does not wait
        // out the delay.
        stopping_ = true;
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    void answer(int status, std::string body, int delayMs = 0) {
        std::lock_guard lock(mutex_);
        // Replaces the whole answer, so a Location left by an earlier redirect() is gone.
        answer_ = {status, std::move(body), delayMs, {}};
    }
    void redirect(int status, std::string location) {
        std::lock_guard lock(mutex_);
        answer_ = {status, "", 0, std::move(location)};
    }
    std::vector<Recorded> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int port() const { return port_; }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Recorded> requests_;
    Answer answer_;
    std::atomic<bool> stopping_{false};
    int port_ = -1;
};

// A port on 127.0.0.1 that refuses connections (bound, then closed).
inline int RefusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads which one it was.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);  // never listened: connecting is refused
    return ntohs(addr.sin_port);
}

}  // namespace vextest
