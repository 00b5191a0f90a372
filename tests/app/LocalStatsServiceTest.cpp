// The stats service the game starts for the player: only for one loopback
// http address with nothing on it, and it ends when the game lets it go.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "app/LocalStatsService.h"

namespace vex {
namespace {

// SharedLoopbackPort must give the port only when all three addresses are plain http on this
// machine with the same explicit port; any doubt gives 0, which means no service is to be started.
TEST(LocalStatsService, OnlyOneLoopbackHttpAddressCounts) {
    struct Case {
        const char *stats, *rune, *probe;
        int port;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8765/", "http://127.0.0.1:8765/", "http://127.0.0.1:8765/", 8765},
        {"http://localhost:9000/x", "http://localhost:9000/", "http://127.0.0.1:9000/", 9000},
        {"https://127.0.0.1:8765/", "http://127.0.0.1:8765/", "http://127.0.0.1:8765/", 0},
        {"http://stats.example.org:8765/", "http://127.0.0.1:8765/", "http://127.0.0.1:8765/", 0},
        {"http://127.0.0.1:8765/", "http://127.0.0.1:8766/", "http://127.0.0.1:8765/", 0},
        {"http://127.0.0.1/", "http://127.0.0.1/", "http://127.0.0.1/", 0},
        {"http://127.0.0.1:99999/", "http://127.0.0.1:99999/", "http://127.0.0.1:99999/", 0},
        {"http://user@127.0.0.1:8765/", "http://127.0.0.1:8765/", "http://127.0.0.1:8765/", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SharedLoopbackPort(c.stats, c.rune, c.probe), c.port) << c.stats;
}

// Binds with the port left at 0, so the system picks an unused one, then closes the socket so the
// service can bind it. Nothing reserves the number after the return.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // getsockname reads this as the buffer size and then overwrites it, so it must be set
    // beforehand.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Global because collect is a plain function and has nowhere else to keep the lines.
std::string gLines;
void collect(const std::string& line, bool) { gLines += line + "\n"; }

TEST(LocalStatsService, StartsTheServiceOnTheSilentPortAndStopsIt) {
    const auto dir = std::filesystem::temp_directory_path() / ("vexmoor-local-service-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const int port = freePort();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    ASSERT_FALSE(LoopbackPortAnswers(port));
    {
        // The inner scope ends the service's life before the port is checked again below.
        LocalStatsService service;
        gLines.clear();
        service.StartIfNeeded({url, url, url}, VEX_STATS_SERVICE, dir.string(), collect);
        ASSERT_TRUE(service.running()) << gLines;
        EXPECT_TRUE(LoopbackPortAnswers(port));
        EXPECT_NE(gLines.find("nothing answered at 127.0.0.1:" + std::to_string(port)), std::string::npos) << gLines;
        EXPECT_TRUE(std::filesystem::exists(dir / "stats.db"));

        // Something answers now: a second one is not started.
        LocalStatsService second;
        second.StartIfNeeded({url, url, url}, VEX_STATS_SERVICE, dir.string(), collect);
        EXPECT_FALSE(second.running());
    }
    EXPECT_FALSE(LoopbackPortAnswers(port));  // gone with its owner

    // Another address is left alone, and a missing program is said, not started.
    LocalStatsService other;
    other.StartIfNeeded({"https://stats.example.org/", url, url}, VEX_STATS_SERVICE, dir.string(), collect);
    EXPECT_FALSE(other.running());
    // Cleared so that the text found below can only come from the next call.
    gLines.clear();
    other.StartIfNeeded({url, url, url}, (dir / "no-such-program").string(), dir.string(), collect);
    EXPECT_FALSE(other.running());
    EXPECT_NE(gLines.find("is missing"), std::string::npos) << gLines;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vex
