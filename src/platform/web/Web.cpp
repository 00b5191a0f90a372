// libcurl behind the platform's web requests: the multi handle of the form
// posts, the blocking GET, the device id file and the browser opener.
#include "platform/web/Web.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/core/Tape.h"

extern char** environ;

VEX_SETTING(WEB_GET_TIMEOUT_SECONDS, "5", "time-out of the blocking GET (connectivity probe), in seconds");
VEX_SETTING(WEB_POST_TIMEOUT_SECONDS, "60",
            "longest a form post may take before it is reported as failed, in seconds (0: no limit)");
VEX_SETTING(WEB_REPLY_MAX_BYTES, "8192",
            "largest reply body a form post takes; a longer reply is a failed request (the game's replies are a "
            "few words)");
VEX_SETTING(WEB_OPENER, "xdg-open", "program that opens an address in the system browser", vex::Local);

namespace vex {

namespace {

// Both the form-post client and the blocking GET come through here, possibly from different
// threads; call_once makes the later ones wait until libcurl is set up.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The write target of a blocking GET: the body to fill, owned by the caller, and the most bytes it
// may hold.
struct LimitedBody {
    std::string* body;
    std::size_t limit;
};

// Keeps as much of the chunk as fits. With a limit of 10 and 8 bytes held, a chunk of 5 adds 2 and
// returns 0; curl then ends with CURLE_WRITE_ERROR, which TransferGet recognises as a deliberate
// stop.
size_t appendLimited(char* data, size_t size, size_t count, void* user) {
    auto* target = static_cast<LimitedBody*>(user);
    std::size_t n = size * count;
    // The inner min keeps the unsigned subtraction from wrapping round when the body is already at
    // or over the limit.
    std::size_t room = target->limit - std::min(target->limit, target->body->size());
    target->body->append(data, std::min(n, room));
    // Returning less than given stops the transfer once enough has arrived.
    return n <= room ? n : 0;
}

void commonOptions(CURL* h, const std::string& url) {
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // Keeps curl from using signals for time-outs, which would be unsuitable for a transfer on a
    // worker thread.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // curl speaks many more schemes, file among them; both the first address and any redirect are
    // held to the web ones.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_USERAGENT, "vexmoor/" VEX_VERSION);
}

// The error buffer holds the more specific text when curl filled it; otherwise the general text
// for the code is used.
std::string errorText(CURLcode code, const char* detail) {
    if (detail != nullptr && detail[0] != '\0') return detail;
    return curl_easy_strerror(code);
}

// Decides from the text alone, without a name lookup: a host name other than localhost is not
// loopback even if it resolves to this machine.
bool isLoopbackHost(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    if (host == "localhost") return true;
    // An IPv6 host in an address is written in brackets, which inet_pton does not accept.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

// Scheme (lower case) and host of an absolute address; false when it does not parse.
bool schemeAndHost(const std::string& url, std::string& scheme, std::string& host) {
    CURLU* u = curl_url();
    if (u == nullptr) return false;
    // No flags are passed, so an address without a scheme fails instead of having one guessed.
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* s = nullptr;
    char* h = nullptr;
    if (ok)
        ok = curl_url_get(u, CURLUPART_SCHEME, &s, 0) == CURLUE_OK &&
             curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK;
    if (ok) {
        // Copied into the caller's strings before the curl-owned text is freed. On failure the
        // outputs are left as they were, and curl_free accepts the pointers that are still null.
        scheme = s;
        host = h;
    }
    curl_free(s);
    curl_free(h);
    curl_url_cleanup(u);
    return ok;
}

}  // namespace

/* FORM POSTS */

struct WebClient::Impl {
    CURLM* multi = nullptr;
    // What one live post needs until it ends. curl holds raw pointers to this object and its error
    // buffer, so it must neither move nor die before the easy handle does.
    struct Transfer {
        std::shared_ptr<WebRequest> request;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        std::size_t maxBody = 0;
        bool tooLarge = false;
    };
    // Keeps the body up to the transfer's cap; past it the transfer stops.
    static size_t appendCapped(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        std::string& body = t->request->body_;
        // Unlike appendLimited, a chunk that does not fit is refused whole: with a cap of 8192 and
        // 8000 bytes held, 192 would fit and 200 fails the request. Poll reads the flag, since
        // curl itself reports only a write error.
        if (n > t->maxBody - std::min(t->maxBody, body.size())) {
            t->tooLarge = true;
            return 0;
        }
        body.append(data, n);
        return n;
    }
    // Keyed by easy handle because that is what curl's completion messages carry.
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
    std::vector<std::shared_ptr<WebRequest>> replayed;  // waiting for their recorded replies
    int running = 0;
};

WebClient::WebClient() : impl_(std::make_unique<Impl>()) {
    globalInit();
    impl_->multi = curl_multi_init();
}

WebClient::~WebClient() {
    // Each easy handle is detached before it is freed, and the multi handle goes last, as libcurl
    // requires.
    for (auto& [easy, transfer] : impl_->transfers) {
        curl_multi_remove_handle(impl_->multi, easy);
        curl_easy_cleanup(easy);
    }
    curl_multi_cleanup(impl_->multi);
}

std::shared_ptr<WebRequest> WebClient::PostForm(const std::string& url, const WebForm& form) {
    auto request = std::make_shared<WebRequest>();
    request->url_ = url;
    request->postData_ = Web::EncodeForm(form);
    // Taken before the replay branch, so a recording and its replay number their requests in the
    // same order.
    request->tapeSeq_ = Tape::WebStarted(url);
    if (Tape::replaying()) {
        WebRequest& r = *request;
        // A reply already available at the start completes the request at once; otherwise it joins
        // the list that Poll asks about each time.
        r.done_ = Tape::WebReply(r.tapeSeq_, true, r.status_, r.error_, r.body_);
        if (!r.done_) impl_->replayed.push_back(request);
        return request;
    }
    // A failure at the start is put on the tape too, so a replay gets the same error without
    // trying the network.
    auto failAtStart = [&](const std::string& error) {
        request->error_ = error;
        request->done_ = true;
        Tape::WebReplied(request->tapeSeq_, url, 0, error, "", true);
        return request;
    };

    CURL* easy = curl_easy_init();
    if (easy == nullptr || impl_->multi == nullptr) {
        if (easy != nullptr) curl_easy_cleanup(easy);
        return failAtStart("the web client could not start a request");
    }
    auto transfer = std::make_unique<Impl::Transfer>();
    transfer->request = request;
    commonOptions(easy, url);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // curl does not copy this text: postData_ must stay unchanged until the transfer is over. The
    // shared request held by the transfer keeps it alive even if the caller lets go.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->postData_.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->postData_.size()));
    // A negative setting becomes 0; cast directly, it would turn into an enormous cap. At 0 any
    // reply with a body fails.
    transfer->maxBody = static_cast<std::size_t>(std::max(0, Settings::GetInt("WEB_REPLY_MAX_BYTES", 8192)));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Impl::appendCapped);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    // Seconds to milliseconds: 0.5 gives 500. Zero or less sets no option, which leaves curl
    // without a limit.
    long timeoutMs = static_cast<long>(Settings::GetDouble("WEB_POST_TIMEOUT_SECONDS", 60.0) * 1000.0);
    if (timeoutMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);

    CURLMcode added = curl_multi_add_handle(impl_->multi, easy);
    if (added != CURLM_OK) {
        curl_easy_cleanup(easy);
        return failAtStart(curl_multi_strerror(added));
    }
    // Moving the unique_ptr leaves the Transfer at the same address, so the pointers given to curl
    // above stay valid.
    impl_->transfers.emplace(easy, std::move(transfer));
    // Start connecting now rather than at the next frame.
    curl_multi_perform(impl_->multi, &impl_->running);
    // Even if that first step finished the transfer, the request is marked done only by Poll,
    // which collects the completion messages.
    return request;
}

// Serves both kinds of request: replayed ones are asked for on the tape, live ones are advanced
// through curl. Call it regularly, as a live transfer moves on only inside these calls.
void WebClient::Poll() {
    auto& replayed = impl_->replayed;
    for (size_t i = 0; i < replayed.size();) {
        WebRequest& r = *replayed[i];
        if (Tape::WebReply(r.tapeSeq_, false, r.status_, r.error_, r.body_)) {
            r.postData_.clear();
            r.done_ = true;
            // The next entry slides into this index, so i advances only when nothing was erased.
            replayed.erase(replayed.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (impl_->transfers.empty()) return;
    curl_multi_perform(impl_->multi, &impl_->running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        auto it = impl_->transfers.find(easy);
        if (it == impl_->transfers.end()) continue;
        WebRequest& r = *it->second->request;
        // Read before the handle is removed below, because the message does not outlive that.
        CURLcode result = msg->data.result;
        // Tested first: going over the cap also ends in a curl error, whose general text would
        // hide the real reason.
        if (it->second->tooLarge) {
            r.error_ = "the reply from " + r.url_ + " is larger than " + std::to_string(it->second->maxBody) +
                       " bytes; it was dropped";
        } else if (result != CURLE_OK) {
            r.error_ = errorText(result, it->second->errorBuffer);
            // Which address did not answer, for a player whose Mercenaries stays locked.
            Log::Line("web: no answer from " + r.url_ + ": " + r.error_);
        }
        // A failed exchange has no reply, whatever part of one had arrived:
        // "OK" cut off by a time-out must not read as a granted check.
        if (!r.error_.empty()) {
            r.body_.clear();
            r.body_.shrink_to_fit();
        }
        // Can be set beside an error, when the headers arrived before the transfer broke off.
        // Callers should check error() first.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status_);
        // The form may hold a password, so it is dropped as soon as the transfer is over.
        r.postData_.clear();
        r.postData_.shrink_to_fit();
        r.done_ = true;
        Tape::WebReplied(r.tapeSeq_, r.url_, r.status_, r.error_, r.body_);
        curl_multi_remove_handle(impl_->multi, easy);
        curl_easy_cleanup(easy);
        // Erasing frees the Transfer and its share of the request, possibly the last one, so r
        // must not be used after this.
        impl_->transfers.erase(it);
    }
}

std::size_t WebClient::pending() const { return impl_->transfers.size() + impl_->replayed.size(); }

WebRequests::WebRequests(Engine& /*engine*/) {}

/* HELPERS */

std::string Web::EncodeForm(const WebForm& form) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const auto& [name, value] : form) {
        // Every pair adds at least its '=', so an empty string means this is the first pair, even
        // when names are empty.
        if (!out.empty()) out += '&';
        for (const std::string* part : {&name, &value}) {
            // Read as unsigned so bytes above 127 index the hex table correctly. The UTF-8 letter
            // é is the bytes C3 A9 and becomes %C3%A9.
            for (unsigned char c : *part) {
                if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                    out += static_cast<char>(c);
                } else {
                    out += '%';
                    out += hex[c >> 4];
                    out += hex[c & 15];
                }
            }
            if (part == &name) out += '=';
        }
    }
    return out;
}

WebResponse Web::Get(const std::string& url, std::size_t maxBodyBytes) {
    return Get(url, maxBodyBytes, Settings::GetDouble("WEB_GET_TIMEOUT_SECONDS", 5.0));
}

// Without a tape this goes straight to the network. With one, the live call is wrapped so that its
// address, status, body and error are stored as four values and rebuilt from them below.
WebResponse Web::Get(const std::string& url, std::size_t maxBodyBytes, double timeoutSeconds) {
    if (!Tape::active()) return LiveGet(url, maxBodyBytes, timeoutSeconds);
    // Recorded as it came back; a replay never goes out to the network.
    const Data::Array v = Tape::Reading(
        "get",
        [&] {
            WebResponse r = LiveGet(url, maxBodyBytes, timeoutSeconds);
            return Data::Array{Data(url), Data(static_cast<int64_t>(r.status)), Data(r.body), Data(r.error)};
        },
        {Data(url), Data(int64_t{0}), Data(""), Data("the recording holds no reply for " + url)});
    WebResponse response;
    if (v.size() >= 4) {
        // A different address is reported as a divergence, but the recorded reply is still
        // returned so the run can go on.
        if (v[0].isString() && v[0].asString() != url)
            Tape::Diverged("the probe went to " + url + ", the recording's went to " + v[0].asString());
        response.status = static_cast<long>(v[1].asInt());
        response.body = v[2].isString() ? v[2].asString() : std::string();
        response.error = v[3].isString() ? v[3].asString() : std::string();
    }
    return response;
}

namespace {
// Guards only the hook variable; it is not held while the hook runs.
std::mutex gWaitHookMutex;
Web::WaitHook gWaitHook;
}  // namespace

void Web::SetWaitHook(WaitHook hook) {
    std::lock_guard<std::mutex> lock(gWaitHookMutex);
    gWaitHook = std::move(hook);
}

WebResponse Web::LiveGet(const std::string& url, std::size_t maxBodyBytes, double timeoutSeconds) {
    WaitHook hook;
    {
        std::lock_guard<std::mutex> lock(gWaitHookMutex);
        // Works on a copy, so replacing the hook during a wait does not affect this request, and a
        // hook may call SetWaitHook without deadlocking.
        hook = gWaitHook;
    }
    if (!hook) return TransferGet(url, maxBodyBytes, timeoutSeconds);
    globalInit();  // once, on this thread, before any worker uses curl
    std::promise<WebResponse> reply;
    std::future<WebResponse> waiting = reply.get_future();
    // The address is copied into the worker, but the promise is captured by reference and lives on
    // this stack, so the function must not return before the join.
    std::thread worker([&reply, url, maxBodyBytes, timeoutSeconds] {
        reply.set_value(TransferGet(url, maxBodyBytes, timeoutSeconds));
    });
    // The curl time-out ends the transfer; until then the window draws.
    while (waiting.wait_for(std::chrono::milliseconds(16)) != std::future_status::ready) hook(kProbeCaption);
    // The reply being ready does not mean the thread has ended; the join makes sure it has let go
    // of the promise.
    worker.join();
    return waiting.get();
}

WebResponse Web::TransferGet(const std::string& url, std::size_t maxBodyBytes, double timeoutSeconds) {
    globalInit();
    WebResponse response;
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        response.error = "the web client could not start a request";
        return response;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // curl gets pointers to this and to the error buffer, both on the stack. That works because
    // the transfer runs to its end inside this function and the handle is freed before returning.
    LimitedBody sink{&response.body, maxBodyBytes};
    commonOptions(easy, url);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // The probe follows redirects like a browser would. Posts do not: a
    // redirect could carry a form (and its password) to another host.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendLimited);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    // curl takes 0 as no limit, which would let the blocking call hang, so a time-out of 0 or a
    // tiny fraction becomes 1 ms.
    long timeoutMs = std::max(1L, static_cast<long>(timeoutSeconds * 1000.0));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    CURLcode result = curl_easy_perform(easy);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    // A write error with a full body is the cut made by appendLimited, not a failure. A write
    // error with less than the limit is still reported.
    bool stoppedOnPurpose = result == CURLE_WRITE_ERROR && response.body.size() >= maxBodyBytes;
    if (result != CURLE_OK && !stoppedOnPurpose) {
        response.error = errorText(result, errorBuffer);
        Log::Line("web: no answer from " + url + ": " + response.error);
    }
    curl_easy_cleanup(easy);
    return response;
}

// Looks in memory, then in the file, and makes a new id only when neither has a usable one. The
// lock spans all of it, so two threads of this process cannot make different ids.
std::string Web::DeviceId() {
    static std::mutex mutex;
    static std::map<std::string, std::string> known;  // data folder -> id
    std::lock_guard<std::mutex> lock(mutex);
    std::string path = Files::Join(Files::DataDir(), "device-id");
    // Keyed by path, so a change of data folder during the run gets that folder's own id.
    if (auto it = known.find(path); it != known.end()) return it->second;

    auto valid = [](const std::string& id) {
        // 32 hex digits; a missing, cut or damaged file fails this and is replaced.
        return id.size() == 32 && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c); });
    };
    std::string id;
    if (auto stored = Files::Read(path)) {
        // The file is written with a line end, which has to go before the length check.
        id = *stored;
        while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
    }
    if (!valid(id)) {
        static const char* hex = "0123456789abcdef";
        id.clear();
        // Four words of eight hex digits make the 32, lowest digit first: the bits 0x1234abcd are
        // written as dcba4321.
        for (int word = 0; word < 4; ++word)
            for (uint32_t bits = Random::DeviceBits(), i = 0; i < 8; ++i, bits >>= 4) id += hex[bits & 15];
        std::string error;
        if (!Files::WriteAtomic(path, id + "\n", &error))
            Log::Line("Device id could not be stored in " + path + ": " + error);
    }
    // Remembered even if storing failed, so the id stays the same for the rest of this run.
    known[path] = id;
    return id;
}

bool Web::OpenUrl(const std::string& url, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = why;
        Log::Line("Cannot open the address in the browser: " + why);
        return false;
    };
    std::string scheme, host;
    if (!schemeAndHost(url, scheme, host) || (scheme != "http" && scheme != "https") ||
        url.compare(0, scheme.size() + 3, scheme + "://") != 0)
        return fail("not an http or https address: \"" + url + "\"");
    // A replay plays a recorded run; it starts no program on this machine.
    if (Tape::replaying()) {
        Log::Line("Replay: not opening " + url + " in the browser");
        return true;
    }
    std::string opener = Settings::Get("WEB_OPENER");
    if (opener.empty()) return fail("no opener program set (WEB_OPENER)");

    // posix_spawnp wants a null-terminated list of non-const pointers. They point into opener and
    // url, which both outlive the call.
    std::vector<char*> argv{opener.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ);
    // The error number is the return value, not errno.
    if (rc != 0) return fail("could not start " + opener + ": " + std::strerror(rc));
    // Reap the opener when it ends so it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    // Means the opener was started; whether it showed the page is not known here.
    return true;
}

bool Web::IsHttpsOrLoopback(const std::string& url) {
    std::string scheme, host;
    if (!schemeAndHost(url, scheme, host)) return false;
    if (scheme == "https") return true;
    // The scheme must still be http here, so any other scheme is refused even for a loopback host.
    return scheme == "http" && isLoopbackHost(host);
}

}  // namespace vex
