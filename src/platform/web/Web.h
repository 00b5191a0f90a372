// The platform's web requests, as the game uses them:
//  - asynchronous URL-encoded form posts, started at once and advanced by
//    WebClient::Poll() once per frame (the engine system WebRequests does that);
//    a routine waits until the request reports done, then reads error, status
//    and body;
//  - a blocking GET with a time-out (the connectivity probe);
//  - the device id, stable per machine and user, kept in the data folder;
//  - opening an address in the system browser.
//
//     auto req = engine().system<vex::WebRequests>().PostForm(url, {{"func", "getLEVEL"}});
//     co_await vex::WaitUntil([req] { return req->isDone(); });
//     if (!req->error().empty()) ...; use req->text();
//
// Nothing here logs a form body: posts may carry account names and passwords.
// A recorded run keeps each reply (not the form) on the tape; a replay sends
// nothing and hands the recorded reply back in the frame it came in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Engine.h"

namespace vex {

// Form fields in the order they are sent.
using WebForm = std::vector<std::pair<std::string, std::string>>;

// One asynchronous request, shared by the client and whoever waits for it.
class WebRequest {
public:
    bool isDone() const { return done_; }
    // Transport error text ("" when the exchange completed, whatever the status).
    // A reply longer than WEB_REPLY_MAX_BYTES is an error too. With an error
    // the body is empty: a partial reply is never handed on.
    const std::string& error() const { return error_; }
    long responseCode() const { return status_; }
    const std::string& text() const { return body_; }
    const std::string& url() const { return url_; }

private:
    friend class WebClient;
    std::string url_;
    std::string postData_;
    std::string body_;
    std::string error_;
    long status_ = 0;
    bool done_ = false;
    int64_t tapeSeq_ = 0;  // its number on the tape (recording or replay), else 0
};

// A set of concurrent transfers on one libcurl multi handle. Main thread only.
class WebClient {
public:
    WebClient();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Starts an "application/x-www-form-urlencoded" post. A request that cannot
    // even start (bad address) comes back already done with an error text.
    // The reply body is kept up to WEB_REPLY_MAX_BYTES; a longer one stops the
    // transfer and fails the request.
    std::shared_ptr<WebRequest> PostForm(const std::string& url, const WebForm& form);

    // Advances every transfer without blocking and completes finished ones.
    void Poll();
    std::size_t pending() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The engine's web client: polled at the start of every frame.
class WebRequests : public EngineSystem {
public:
    explicit WebRequests(Engine& engine);
    int order() const override { return -50; }
    void BeginFrame() override { client_.Poll(); }

    std::shared_ptr<WebRequest> PostForm(const std::string& url, const WebForm& form) {
        return client_.PostForm(url, form);
    }
    WebClient& client() { return client_; }

private:
    WebClient client_;
};

// Result of a blocking GET. `error` is the transport error ("" when a response
// arrived); `status` is 0 without a response.
struct WebResponse {
    long status = 0;
    std::string body;
    std::string error;
};

class Web {
public:
    static constexpr std::size_t kWholeBody = std::numeric_limits<std::size_t>::max();

    // Fields percent-encoded as UTF-8 bytes ("a=1&b=x%20y"), in the given order.
    static std::string EncodeForm(const WebForm& form);

    // Blocking GET: the caller waits for the reply. At most `maxBodyBytes` of
    // the body are read (the transfer stops there); time-out:
    // WEB_GET_TIMEOUT_SECONDS. With a wait hook set (the window sets one) the
    // request runs on a worker thread and the calling thread calls the hook
    // about 60 times a second until the reply is in, so the window keeps
    // drawing; the caller still sees one blocking call.
    static WebResponse Get(const std::string& url, std::size_t maxBodyBytes = kWholeBody);
    static WebResponse Get(const std::string& url, std::size_t maxBodyBytes, double timeoutSeconds);

    // What the waiting thread does while a blocking GET runs; `caption` says
    // what is waited for ("Checking connection…"). Empty: wait without drawing.
    using WaitHook = std::function<void(const std::string& caption)>;
    static void SetWaitHook(WaitHook hook);
    static constexpr const char* kProbeCaption = "Checking connection\u2026";

    // This machine's and user's id: made once, then kept in the data folder.
    static std::string DeviceId();

    // Opens an http(s) address in the system browser by starting the opener
    // program (WEB_OPENER) with the address as its only argument; no shell.
    // False with `error` set when the address is refused or the start failed.
    static bool OpenUrl(const std::string& url, std::string* error = nullptr);

    // True for https addresses and for http addresses of a loopback host
    // (localhost, 127.0.0.0/8, [::1]): where a password may be sent.
    static bool IsHttpsOrLoopback(const std::string& url);

private:
    // The GET itself, past the tape; on a worker thread while a wait hook is set.
    static WebResponse LiveGet(const std::string& url, std::size_t maxBodyBytes, double timeoutSeconds);
    static WebResponse TransferGet(const std::string& url, std::size_t maxBodyBytes, double timeoutSeconds);
};

}  // namespace vex
