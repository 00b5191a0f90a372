// Attempt limits and the hashing pool of the rune unlock.
#include "RuneGuard.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace stats {

namespace {
// Decides whether a login attempt may proceed and runs the expensive check on separate threads.
// The limiter brackets an attempt: Begin takes a slot for address and account, Finish returns it
// and records the outcome. The pool queues work in Submit and delivers the result through a
// future. Each class has its own mutex, and the limiter's times come from a monotonic clock unless
// another is passed in.
int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

/* ATTEMPT LIMITER */

AttemptLimiter::AttemptLimiter(AttemptRules rules, std::function<int64_t()> nowMs)
    : rules_(rules), now_(nowMs ? std::move(nowMs) : steadyMs) {}

AttemptLimiter::Key& AttemptLimiter::key(const std::string& name) { return keys_[name]; }

AttemptLimiter::Decision AttemptLimiter::Begin(const std::string& address, const std::string& account) {
    std::lock_guard lock(mutex_);
    const int64_t now = now_();
    // Has to run before the references below are taken, since pruning may erase the entries they
    // would point to.
    prune(now);
    // The prefixes keep an account from sharing an entry with an address of the same text.
    Key& a = key("address:" + address);
    Key& u = key("account:" + account);
    for (Key* k : {&a, &u})
        if (k->failures > 0 && now - k->lastFailureMs >= rules_.forgetSeconds * 1000LL) k->failures = 0;
    int64_t until = std::max(a.lockedUntilMs, u.lockedUntilMs);
    // Rounds up to whole seconds: 1 ms left gives 1, 1001 ms gives 2, so a client that waits as
    // told is not early.
    if (until > now) return {false, static_cast<int>((until - now + 999) / 1000)};
    if (a.inFlight >= rules_.maxInFlight || u.inFlight >= rules_.maxInFlight) return {false, 1};
    ++a.inFlight;
    ++u.inFlight;
    return {true, 0};
}

void AttemptLimiter::fail(Key& k, int64_t now) {
    ++k.failures;
    k.lastFailureMs = now;
    const int over = k.failures - rules_.freeFailures;
    // With 3 free failures, the third gives over = 0 and a 1 s lockout, the fourth 2 s, the
    // twelfth 512 s, and the thirteenth is capped at 900 s. Limiting the shift to 20 keeps it from
    // overflowing.
    if (over < 0) return;
    const int64_t seconds = std::min<int64_t>(rules_.maxLockoutSeconds, int64_t{1} << std::min(over, 20));
    k.lockedUntilMs = std::max(k.lockedUntilMs, now + seconds * 1000);
}

void AttemptLimiter::Finish(const std::string& address, const std::string& account, Outcome outcome) {
    std::lock_guard lock(mutex_);
    const int64_t now = now_();
    Key& a = key("address:" + address);
    Key& u = key("account:" + account);
    a.inFlight = std::max(0, a.inFlight - 1);
    u.inFlight = std::max(0, u.inFlight - 1);
    if (outcome == Outcome::NotChecked) return;
    // Only the account is cleared. The address keeps its failures, so one good login does not wipe
    // out failed tries on other accounts.
    if (outcome == Outcome::Succeeded) {
        u.failures = 0;
        u.lockedUntilMs = 0;
        return;
    }
    fail(a, now);
    fail(u, now);
}

void AttemptLimiter::prune(int64_t now) {
    // Forget idle keys now and then, so many names cannot grow the table for good.
    if (now - lastPruneMs_ < 60'000 && keys_.size() < 100'000) return;
    lastPruneMs_ = now;
    for (auto it = keys_.begin(); it != keys_.end();) {
        const Key& k = it->second;
        // An entry goes only when it holds no slot, no running lockout and no failure that still
        // counts.
        bool idle = k.inFlight == 0 && k.lockedUntilMs <= now &&
                    (k.failures == 0 || now - k.lastFailureMs >= rules_.forgetSeconds * 1000LL);
        it = idle ? keys_.erase(it) : std::next(it);
    }
}

/* HASH WORKERS */

HashWorkers::HashWorkers(int threads, int maxQueued) : maxQueued_(static_cast<std::size_t>(std::max(1, maxQueued))) {
    for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { run(); });
}

HashWorkers::~HashWorkers() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a worker about to wait cannot miss it.
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

bool HashWorkers::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || queue_.size() >= maxQueued_) return false;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void HashWorkers::run() {
    // Lower than the HTTP workers: under load the level check is served first.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

}  // namespace stats
