// The reference stats service started for the player: Mercenaries asks a web
// service for permission, and out of the box that service is the one built
// next to the game. When every endpoint is the same loopback http address and
// nothing answers there, the game starts `vexmoor-stats-service` from its own
// folder on that port (database and log in the data folder) as a child that
// ends with the game. Any other endpoint is left alone.
#pragma once

#include <sys/types.h>

#include <string>

namespace vex {

// The loopback port all endpoints share, or 0 when they are not one local
// http address (another host, https, different ports, no port ...).
int SharedLoopbackPort(const std::string& statsUrl, const std::string& runeUrl, const std::string& probeUrl);

// True when something accepts a TCP connection on 127.0.0.1:`port`.
bool LoopbackPortAnswers(int port);

class LocalStatsService {
public:
    LocalStatsService() = default;
    ~LocalStatsService();  // stops the service it started
    LocalStatsService(const LocalStatsService&) = delete;
    LocalStatsService& operator=(const LocalStatsService&) = delete;

    struct Endpoints {
        std::string stats, rune, probe;  // URL_VEXMOOR, URL_AI, WEB_PROBE_URL
    };
    // When the endpoints name one local port with nothing on it, starts
    // `program` (empty: vexmoor-stats-service next to this executable) there
    // and waits until it answers. `say` hears what happened.
    void StartIfNeeded(const Endpoints& endpoints, const std::string& program, const std::string& dataDir,
                       void (*say)(const std::string& line, bool error));
    void Stop();

    bool running() const { return pid_ > 0; }
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// The folder of the running executable ("" when unknown).
std::string ExecutableDir();

}  // namespace vex
