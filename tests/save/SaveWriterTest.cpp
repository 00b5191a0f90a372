// The ordered save writer and the file replacement it uses: writes land in
// order, a save queued behind a running write replaces the waiting one
// (newest wins, no save waits), readers never find the file name empty or
// half-written, disk errors reach the log, and the game's reads and exit wait for the queue.
#include <atomic>
#include <filesystem>
#include <future>
#include <thread>

#include "SaveFixture.h"
#include "platform/core/Files.h"
#include "save/SaveCipher.h"
#include "save/SaveFileStore.h"

namespace vex::test {
namespace {

namespace fs = std::filesystem;

class SaveWriterTest : public SaveTest {};

std::string stored(int money) {
    JSON doc = JSON::CreateNew();
    doc.jsonPossession.kirelsMoney = money;
    std::string out;
    SaveCipher::Encrypt(doc.ToJson(), out);
    return out + "\n";
}

std::size_t threadsOfThisProcess() {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/task")) n += entry.is_directory();
    return n;
}

// A run that saves nothing (a start that only looks, a tool) starts no writer thread; the first
// write starts it, and an idle writer's flush and exit return at once.
TEST_F(SaveWriterTest, TheThreadStartsWithTheFirstWrite) {
    const std::size_t before = threadsOfThisProcess();
    {
        SaveWriter idle(4);
        EXPECT_EQ(threadsOfThisProcess(), before);
        idle.Flush();
        EXPECT_EQ(idle.completed(), 0u);
    }
    SaveWriter writer(4);
    EXPECT_EQ(threadsOfThisProcess(), before);
    EXPECT_EQ(writer.Enqueue(savePath(), stored(7), false), 1u);
    EXPECT_EQ(threadsOfThisProcess(), before + 1);
    EXPECT_EQ(writer.Enqueue(savePath(), stored(8), false), 2u);
    writer.Flush();
    EXPECT_EQ(writer.completed(), 2u);
    EXPECT_EQ(threadsOfThisProcess(), before + 1) << "one thread for every write";
    EXPECT_EQ(SaveFileStore::ReadFile(savePath()).doc->jsonPossession.kirelsMoney, 8);
}

TEST_F(SaveWriterTest, WritesInOrderTheNewestWinsAndFlushWaitsForAll) {
    SaveWriter writer(4);
    std::vector<uint64_t> written;
    std::vector<int> onDisk;
    writer.setOnWritten([&](uint64_t n, const std::string& error) {
        EXPECT_EQ(error, "");
        written.push_back(n);
        // At the moment a write completes, the file name holds exactly that version.
        DecodedSave d = SaveFileStore::Decode(*Files::Read(savePath()));
        onDisk.push_back(d.doc ? d.doc->jsonPossession.kirelsMoney : -1);
    });
    for (int i = 1; i <= 60; ++i) EXPECT_EQ(writer.Enqueue(savePath(), stored(i), false), static_cast<uint64_t>(i));
    writer.Flush();
    EXPECT_EQ(writer.completed(), 60u);
    ASSERT_FALSE(written.empty());
    for (size_t i = 0; i < written.size(); ++i) {
        if (i > 0) {
            EXPECT_GT(written[i], written[i - 1]) << "in order";
        }
        EXPECT_EQ(onDisk[i], static_cast<int>(written[i])) << "each write whole";
    }
    EXPECT_EQ(written.back(), 60u);
    EXPECT_EQ(SaveFileStore::ReadFile(savePath()).doc->jsonPossession.kirelsMoney, 60);
    const int before = written.size() > 1 ? static_cast<int>(written[written.size() - 2]) : -1;
    if (before > 0) {
        EXPECT_EQ(SaveFileStore::ReadFile(SaveFileStore::BakPath(savePath())).doc->jsonPossession.kirelsMoney, before);
    }
}

TEST_F(SaveWriterTest, ASaveBehindARunningWriteReplacesTheWaitingOneWithoutWaiting) {
    SaveWriter writer(2);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<int> onDisk;
    std::atomic<bool> writing{false};
    writer.setOnWritten([&](uint64_t, const std::string&) {
        DecodedSave d = SaveFileStore::Decode(*Files::Read(savePath()));
        onDisk.push_back(d.doc ? d.doc->jsonPossession.kirelsMoney : -1);
        if (onDisk.size() == 1) {  // the disk is slow with the first write
            writing = true;
            released.wait();
        }
    });
    writer.Enqueue(savePath(), stored(1), false);
    while (!writing) std::this_thread::yield();
    // Twenty saves while the first is still being written: none waits for it.
    auto saving = std::async(std::launch::async, [&] {
        for (int i = 2; i <= 21; ++i) writer.Enqueue(savePath(), stored(i), false);
    });
    const bool waited = saving.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
    release.set_value();
    saving.wait();
    EXPECT_FALSE(waited) << "a save waited for the disk";
    writer.Flush();
    EXPECT_EQ(onDisk, (std::vector<int>{1, 21}));  // the newest document wins
    EXPECT_EQ(writer.completed(), 21u);
}

TEST_F(SaveWriterTest, TheFileNameAlwaysHoldsAWholeDocument) {
    ASSERT_TRUE(SaveFileStore::WriteBytes(savePath(), stored(0), nullptr, false));
    std::atomic<bool> done = false;
    std::atomic<int> reads = 0, missing = 0, broken = 0, backwards = 0;
    std::thread reader([&] {
        int last = 0;
        while (!done) {
            auto bytes = Files::Read(savePath());
            ++reads;
            if (!bytes) {
                ++missing;
                continue;
            }
            DecodedSave d = SaveFileStore::Decode(*bytes);
            if (!d.doc) {
                ++broken;
                continue;
            }
            if (d.doc->jsonPossession.kirelsMoney < last) ++backwards;
            last = d.doc->jsonPossession.kirelsMoney;
        }
    });
    // The reader is under way before the first write (saves that replace waiting ones end quickly).
    while (reads.load() == 0) std::this_thread::yield();
    SaveWriter writer(4);
    for (int i = 1; i <= 400; ++i) writer.Enqueue(savePath(), stored(i), false);
    writer.Flush();
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(missing.load(), 0) << "the main file is never absent";
    EXPECT_EQ(broken.load(), 0);
    EXPECT_EQ(backwards.load(), 0);
}

TEST_F(SaveWriterTest, DiskErrorsAreLoggedOnTheSavingThread) {
    const std::string nowhere = (dataDir_ / "no-such-folder" / "SaveGameVexmoor.json").string();
    ASSERT_TRUE(SaveFileStore::QueueJson(nowhere, JSON::CreateNew().ToJson(), nullptr, false));
    SaveFileStore::Flush();
    bool logged = false;
    for (const auto& l : Log::Captured())
        logged = logged || (l.rfind("SAVE GAME FILE COULD NOT BE WRITTEN: " + nowhere, 0) == 0 &&
                            l.find("cannot create") != std::string::npos);
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace vex::test
