// A misbehaving web server on 127.0.0.1 for the game's web client: after
// reading a request it answers with an endless body, a body longer than
// announced, or a reply that stops half-way and hangs.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace vextest {

class HostileServer {
public:
    enum class Mode {
        EndlessBody,  // "OK†" and then bytes for as long as the client reads
        Sized,        // a whole reply of `size` bytes with its Content-Length
        CutOff,       // announces 100 bytes, sends "OK†1†0", then hangs
    };

    explicit HostileServer(Mode mode, std::size_t size = 0) : mode_(mode), size_(size) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(listen_, 16);
        thread_ = std::thread([this] { run(); });
    }
    ~HostileServer() {
        stop_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        thread_.join();
        ::close(listen_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    // Bytes of body sent so far, over all connections.
    std::size_t sent() const { return sent_; }

private:
    bool wait(int fd, short events, int ms) {
        pollfd p{fd, events, 0};
        return ::poll(&p, 1, ms) > 0;
    }
    void run() {
        while (!stop_) {
            if (!wait(listen_, POLLIN, 50)) continue;
            int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            serve(fd);
            ::close(fd);
        }
    }
    void serve(int fd) {
        // Read the request head and whatever body came with it.
        char buffer[4096];
        std::string request;
        while (request.find("\r\n\r\n") == std::string::npos && wait(fd, POLLIN, 2000)) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        const std::string dagger = "\xE2\x80\xA0";
        if (mode_ == Mode::Sized) {
            std::string body = "OK" + dagger + std::string(size_ > 5 ? size_ - 5 : 0, 'x');
            body.resize(size_);
            put(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\nConnection: close\r\n\r\n");
            put(fd, body, true);
        } else if (mode_ == Mode::CutOff) {
            put(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100\r\n\r\n");
            put(fd, "OK" + dagger + "1" + dagger + "0", true);
            while (!stop_ && !wait(fd, POLLIN, 50)) {
            }
        } else {
            put(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
            std::string chunk = "OK" + dagger;
            chunk.resize(64 * 1024, 'x');
            while (!stop_ && put(fd, chunk, true)) chunk.assign(64 * 1024, 'x');
        }
    }
    bool put(int fd, const std::string& bytes, bool body = false) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            if (!wait(fd, POLLOUT, 2000)) return false;
            ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        if (body) sent_ += done;
        return true;
    }

    Mode mode_;
    std::size_t size_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> sent_{0};
    std::thread thread_;
};

}  // namespace vextest
