// Guards of the rune unlock, the one request that costs real work (a PBKDF2
// hash of ~90 ms): how often an account and a client address may try, and
// where the hashing runs.
//
// AttemptLimiter: each account and each client address may have a few
// account checks in flight at once; after `freeFailures` failed checks in a
// row a key is locked out for 1 s, then 2 s, 4 s ... up to `maxLockoutSeconds`.
// A success clears an account's failures; an address's failures fade after a
// quiet `forgetSeconds`. A refused attempt costs no hashing.
//
// HashWorkers: a small pool of low-priority threads that runs the checks, with
// a bounded queue, so a flood of rune requests can neither take every HTTP
// worker nor the CPU the level check needs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace stats {

struct AttemptRules {
    int freeFailures = 3;
    int maxInFlight = 2;  // per account and per address
    int maxLockoutSeconds = 15 * 60;
    int forgetSeconds = 15 * 60;
};

class AttemptLimiter {
public:
    explicit AttemptLimiter(AttemptRules rules = {}, std::function<int64_t()> nowMs = {});

    struct Decision {
        bool allowed = false;
        int retryAfterSeconds = 0;  // when refused
    };
    enum class Outcome { Succeeded, Failed, NotChecked };
    // Admits an attempt (then Finish must follow) or refuses it.
    Decision Begin(const std::string& address, const std::string& account);
    void Finish(const std::string& address, const std::string& account, Outcome outcome);

private:
    struct Key {
        int failures = 0;
        int inFlight = 0;
        int64_t lockedUntilMs = 0;
        int64_t lastFailureMs = 0;
    };
    Key& key(const std::string& name);
    void fail(Key& k, int64_t now);
    void prune(int64_t now);

    AttemptRules rules_;
    std::function<int64_t()> now_;
    std::mutex mutex_;
    std::map<std::string, Key> keys_;
    int64_t lastPruneMs_ = 0;
};

class HashWorkers {
public:
    HashWorkers(int threads, int maxQueued);
    ~HashWorkers();
    HashWorkers(const HashWorkers&) = delete;
    HashWorkers& operator=(const HashWorkers&) = delete;

    // Queues `job`; false when the queue is full or the pool is stopping. A
    // queued job always runs, also when the pool stops.
    bool Submit(std::function<void()> job);

private:
    void run();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    std::size_t maxQueued_;
    bool stopping_ = false;
};

}  // namespace stats
