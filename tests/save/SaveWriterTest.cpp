// The ordered save writer and the file replacement it uses: every version is
// written in order, readers never find the file name empty or half-written,
// disk errors reach the log, and the game's reads and exit wait for the queue.
#include <atomic>
#include <filesystem>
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

TEST_F(SaveWriterTest, WritesEveryVersionInOrderAndFlushWaitsForAll) {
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
    ASSERT_EQ(written.size(), 60u);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(written[i], static_cast<uint64_t>(i + 1));
        EXPECT_EQ(onDisk[i], i + 1) << "no version is skipped";
    }
    EXPECT_EQ(SaveFileStore::ReadFile(savePath()).doc->jsonPossession.kirelsMoney, 60);
    EXPECT_EQ(SaveFileStore::ReadFile(SaveFileStore::BakPath(savePath())).doc->jsonPossession.kirelsMoney, 59);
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
