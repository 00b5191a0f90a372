// A bare HTTP client over a TCP socket, for playing hostile clients against
// the stats service: it can take any loopback source address (127.0.0.2 ...
// stand for other machines), send a request in pieces and read what comes back.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace vextest {

class RawClient {
public:
    // Connects from `sourceIp` to 127.0.0.1:port; ok() tells whether it worked.
    RawClient(const std::string& sourceIp, int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return;
        int yes = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, sourceIp.c_str(), &from.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    bool send(const std::string& bytes) {
        return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Reads what arrives within `waitMs`; stops at the end of the stream or
    // once one whole response (headers and Content-Length body) is in.
    std::string receive(int waitMs = 5000) {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (fd_ >= 0) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count();
            if (left <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
            char buffer[4096];
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closedByPeer_ = true;
                break;
            }
            got.append(buffer, static_cast<std::size_t>(n));
            if (complete(got)) break;
        }
        return got;
    }
    // True once the service closed the connection (seen by receive()).
    bool closedByPeer() const { return closedByPeer_; }

    static std::string formPost(const std::string& body, bool keepAlive = false) {
        return "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
               "Content-Length: " +
               std::to_string(body.size()) + "\r\n" + (keepAlive ? "" : "Connection: close\r\n") + "\r\n" + body;
    }
    // Status code of a response text, or 0.
    static int status(const std::string& response) {
        if ((response.compare(0, 9, "HTTP/1.1 ") != 0 && response.compare(0, 9, "HTTP/1.0 ") != 0) ||
            response.size() < 12)
            return 0;
        return std::stoi(response.substr(9, 3));
    }
    static std::string body(const std::string& response) {
        auto p = response.find("\r\n\r\n");
        return p == std::string::npos ? std::string() : response.substr(p + 4);
    }

private:
    static bool complete(const std::string& got) {
        auto end = got.find("\r\n\r\n");
        if (end == std::string::npos) return false;
        auto cl = got.find("Content-Length: ");
        if (cl == std::string::npos || cl > end) return true;
        std::size_t length = std::stoul(got.substr(cl + 16));
        return got.size() >= end + 4 + length;
    }

    int fd_ = -1;
    bool closedByPeer_ = false;
};

}  // namespace vextest
