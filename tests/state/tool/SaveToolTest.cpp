// vexmoor-save: the four commands and their failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "SaveTool.h"
#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "save/SaveFileStore.h"
#include "support/OutsideFileKinds.h"

namespace vex::test {
namespace {

// Calls the save tool in-process through savetool::Run, then checks its return code, the text it
// wrote to the two captured streams and the files it left behind. Each test gets an empty folder
// from SetUp, and TearDown removes it together with the setting overrides, which would otherwise
// reach the next test in the same process. The tests also read the tool's files with
// SaveFileStore, so tool and game are held to the same format.
class SaveToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests in parallel processes out of each other's
        // folders.
        dir_ =
            std::filesystem::temp_directory_path() / ("vexmoor-save-tool-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        Settings::ClearOverrides();
        std::filesystem::remove_all(dir_);
    }
    int run(std::vector<std::string> args) {
        // Emptied before each run, so a text check sees the latest run only.
        out_.str("");
        err_.str("");
        return savetool::Run(args, out_, err_);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
    std::ostringstream out_, err_;
};

TEST_F(SaveToolTest, NewDecodeEncodeVerify) {
    ASSERT_EQ(run({"new", path("a.sav")}), 0) << err_.str();
    EXPECT_EQ(run({"new", path("a.sav")}), 1) << "an existing file is not replaced without --force";
    EXPECT_NE(err_.str().find("exists already"), std::string::npos);

    ASSERT_EQ(run({"decode", path("a.sav")}), 0);
    const std::string json = out_.str();
    EXPECT_EQ(json.substr(0, 2), "{\"");
    DecodedSave game = SaveFileStore::ReadFile(path("a.sav"));
    ASSERT_TRUE(game.doc);
    // The tool prints exactly what the document serialises to, plus one newline.
    EXPECT_EQ(json, game.doc->ToJson() + "\n");

    EXPECT_EQ(run({"verify", path("a.sav")}), 0);
    EXPECT_NE(out_.str().find("the tamper code matches"), std::string::npos);

    // Edited by hand: the code no longer matches, and the game still reads it.
    std::string edited = json;
    // The 18 characters replaced are "kirelsMoney":1000 with its quotes: 13 + 1 + 4. This relies
    // on a new document holding 1000; with another amount find returns npos and replace throws.
    edited.replace(edited.find("\"kirelsMoney\":1000"), 18, "\"kirelsMoney\":5");
    ASSERT_TRUE(Files::WriteAtomic(path("b.json"), edited, nullptr, false));
    ASSERT_EQ(run({"encode", path("b.json"), path("b.sav")}), 0) << err_.str();
    // A mismatched code gives 2, apart from the 1 that an unreadable file gives in the next test.
    EXPECT_EQ(run({"verify", path("b.sav")}), 2);
    EXPECT_NE(out_.str().find("does NOT match"), std::string::npos);
    EXPECT_EQ(SaveFileStore::ReadFile(path("b.sav")).doc->jsonPossession.kirelsMoney, 5);
}

TEST_F(SaveToolTest, BadInputNamesTheFileAndTheFault) {
    ASSERT_TRUE(Files::WriteAtomic(path("junk.sav"), "junk!", nullptr, false));
    ASSERT_TRUE(Files::WriteAtomic(path("bad.json"), "{\"jsonPossession\":{\"kirelsMoney\":\"x\"}}", nullptr, false));
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"decode", path("junk.sav")}, path("junk.sav") + ": the text is not Base64"},
        {{"decode", path("missing.sav")}, path("missing.sav") + ": cannot be read"},
        {{"verify", path("junk.sav")}, path("junk.sav") + ": the text is not Base64"},
        {{"encode", path("bad.json"), path("out.sav")},
         path("bad.json") + ": jsonPossession.kirelsMoney: expected a whole number of 32 bits"},
        {{"--set", "NO_SUCH=1", "decode", path("junk.sav")}, "unknown setting 'NO_SUCH'"},
        {{}, "A subcommand is required"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), 1);
        EXPECT_NE(err_.str().find(c.error), std::string::npos) << err_.str();
    }
    // The failed encode must not leave an output file behind.
    EXPECT_FALSE(Files::Exists(path("out.sav")));
}

TEST_F(SaveToolTest, SpecialFilesAreRefusedWithoutBeingRead) {
    for (const auto& f : special::MakeSpecialFiles(dir_.string(), "in", ".sav", SaveFileStore::kMaxFileBytes)) {
        SCOPED_TRACE(f.what);
        for (const char* command : {"decode", "encode", "verify"}) {
            std::vector<std::string> args{command, f.path};
            if (std::string(command) == "encode") args.push_back(path("out.sav"));
            EXPECT_EQ(run(args), 1) << command;
            EXPECT_NE(err_.str().find(f.path + ": "), std::string::npos) << err_.str();
        }
    }
    EXPECT_FALSE(Files::Exists(path("out.sav")));
}

TEST_F(SaveToolTest, EncodeRefusesADocumentOverTheSaveLimitAndKeepsTheFile) {
    ASSERT_EQ(run({"new", path("a.sav")}), 0) << err_.str();
    const std::string before = Files::Read(path("a.sav")).value_or("");
    JSON big = JSON::CreateNew();
    big.jsonPossession.kirelsPossession.assign(40000, "UNIFORM_WINTER_BLAZER_CAMOUFLAGE");
    ASSERT_TRUE(Files::WriteAtomic(path("big.json"), big.ToJson(), nullptr, false));
    EXPECT_EQ(run({"encode", path("big.json"), path("a.sav")}), 1);
    EXPECT_NE(err_.str().find("more than the limit of 1048576; the file on disk is kept"), std::string::npos)
        << err_.str();
    EXPECT_EQ(Files::Read(path("a.sav")).value_or(""), before);
}

TEST_F(SaveToolTest, HonoursTheGameSettings) {
    ASSERT_EQ(run({"new", path("a.sav")}), 0);
    EXPECT_EQ(run({"--set", "SAVE_KEY=11111111111111111111111111111111", "decode", path("a.sav")}), 1);
    EXPECT_NE(err_.str().find("does not decrypt"), std::string::npos);
    // Without --force this would stop at the file the first run made. Afterwards the file is under
    // the other key, so the decode with no override below has to fail.
    ASSERT_EQ(run({"--set", "SAVE_KEY=11111111111111111111111111111111", "new", "--force", path("a.sav")}), 0);
    Settings::ClearOverrides();  // each run of the program starts afresh
    EXPECT_EQ(run({"decode", path("a.sav")}), 1);
    // A key set through Settings must work just as one given with --set.
    Settings::Set("SAVE_KEY", "11111111111111111111111111111111");
    EXPECT_EQ(run({"decode", path("a.sav")}), 0);
    // The forced "new" is the one overwrite in this test, and a .bak file must stand beside the
    // save after it.
    EXPECT_TRUE(Files::Exists(path("a.sav.bak")));
}

}  // namespace
}  // namespace vex::test
