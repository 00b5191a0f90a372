// The replay file: what is written comes back exactly, and a damaged,
// foreign or edited file is refused with a message naming the fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/replay/ReplayFile.h"
#include "app/replay/ReplaySession.h"
#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "platform/core/Tape.h"
#include "platform/scene/Engine.h"
#include "platform/web/Web.h"
#include "support/OutsideFileKinds.h"

namespace vex {
namespace {

// The recording that the tests below write, damage or alter. The refusal test searches its written
// form for pieces such as the seed field and the stick entry and expects fixed line numbers, so a
// change here has to be carried over there.
ReplayRecording sample() {
    ReplayRecording r;
    // Loading refuses a recording from another game version, so the sample carries the one of this
    // build.
    r.header.game = VEX_VERSION;
    r.header.scene = "ReplayHome";
    r.header.seed = 1234567;
    r.header.settings = {{"ASSETS_DIR", "/content"}, {"AUDIO", "silent"}};
    r.header.secretsSet = {"SAVE_KEY"};
    r.header.utcOffsetSeconds = 3600;
    // The byte 0xff never occurs in UTF-8, so this save file shows whether contents that are not
    // text survive the writing. The length 10 counts two raw bytes, seven characters of JSON and
    // the newline.
    r.header.files = {{"SaveGameVexmoor.json", std::string("\x01\xff{\"a\":1}\n", 10)}, {"device-id", "ab12\n"}};
    r.header.recordedAt = "25-12-2026 11:00:00";
    r.header.script = "run.lua";
    r.entries = {
        {0, "clock", {Data(int64_t{1798197442966})}},
        {1, "dt", {Data(1.0f / 60.0f)}},
        {1, "down", {Data(3), Data(1000.25f), Data(360.0f)}},
        {4, "stick", {Data("Movement"), Data(-0.7f), Data(0.7f)}},
        {9,
         "web",
         {Data(int64_t{1}), Data("https://x/y"), Data(int64_t{200}), Data(""), Data(std::string("\xc3\x28 ok", 5)),
          Data(false)}},
        {9, "call", {Data(Data::Array{Data("HUD/Button"), Data(int64_t{2})}), Data("AI"), Data("makeThisDie"), Data()}},
        {12, "set_static", {Data("InputFlags.gameIsPausedExtern"), Data(true)}},
    };
    r.frames = 12;
    r.endState = Data(Data::Object{{"scene", Data("ReplayHome")}, {"dead", Data(Data::Array{})}});
    return r;
}

// The file with its last line (the checksum) made again for the new contents.
std::string resigned(const std::string& bytes) {
    // The search starts at the second to last byte to pass over the newline that ends the file,
    // and so finds the one before the checksum line. For "ab\ncrc32 x\n", 11 bytes long, it starts
    // at 9 and finds 2, and the last line begins at 3.
    const size_t last = bytes.rfind('\n', bytes.size() - 2) + 1;
    const std::string body = bytes.substr(0, last);
    char crc[16];
    // The sum covers everything before the checksum line, the newline just ahead of it included.
    // Padding to eight digits keeps leading zeros, so a sum of 0 is written as 00000000.
    std::snprintf(crc, sizeof crc, "%08x", ReplayFile::Crc32(body));
    return body + "crc32 " + crc + "\n";
}

// Changes the first occurrence only. A missing piece fails the test but hands the text back
// unchanged; an ASSERT cannot stand here because it returns without a value.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST(ReplayFile, WritesAndReadsEveryEntryExactly) {
    const ReplayRecording r = sample();
    const std::string bytes = ReplayFile::Write(r);
    std::string error;
    const auto back = ReplayFile::Read(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->header.seed, r.header.seed);
    EXPECT_EQ(back->header.settings, r.header.settings);
    EXPECT_EQ(back->header.secretsSet, r.header.secretsSet);
    EXPECT_EQ(back->header.files, r.header.files);  // bytes that are not text come back byte for byte
    EXPECT_EQ(back->header.utcOffsetSeconds, 3600);
    ASSERT_EQ(back->entries.size(), r.entries.size());
    for (size_t i = 0; i < r.entries.size(); ++i) {
        EXPECT_EQ(back->entries[i].frame, r.entries[i].frame);
        EXPECT_EQ(back->entries[i].kind, r.entries[i].kind);
        // Compares the whole argument list as one text; the checks after the loop compare single
        // values by their own type.
        EXPECT_EQ(Data(back->entries[i].args).describe(), Data(r.entries[i].args).describe()) << i;
    }
    // Frame times and positions are the same floats, not nearly the same.
    EXPECT_EQ(static_cast<float>(back->entries[1].args[0].asDouble()), 1.0f / 60.0f);
    EXPECT_EQ(static_cast<float>(back->entries[2].args[1].asDouble()), 1000.25f);
    // Entry 4 is the web reply and argument 4 its body. 0xC3 opens a two-byte UTF-8 sequence that
    // 0x28 cannot continue, so the body is not valid text and still has to come back unchanged.
    EXPECT_EQ(back->entries[4].args[4].asString(), std::string("\xc3\x28 ok", 5));
    EXPECT_EQ(back->frames, 12);
    EXPECT_EQ(back->endState.describe(), r.endState.describe());
    // A secret's value is never in the file, only that it had one.
    EXPECT_EQ(bytes.find("SAVE_KEY\":"), std::string::npos);
}

// Fixed numbers are needed here: the other tests make and check sums with the same function, so
// they would still pass if the algorithm changed.
TEST(ReplayFile, ChecksumIsTheCommonCrc32) {
    EXPECT_EQ(ReplayFile::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(ReplayFile::Crc32(""), 0u);
}

TEST(ReplayFile, RefusesDamagedForeignAndEditedFilesBeforePlaying) {
    const std::string good = ReplayFile::Write(sample());
    const size_t tapeAt = good.find("[4,\"stick\"");
    ASSERT_NE(tapeAt, std::string::npos);
    std::string flipped = good;
    // Offset 20 is the quote that closes "Movement", which becomes a # sign. The line is then
    // broken JSON, yet the message expected below is the checksum's, so the sum has to be judged
    // before the entries are parsed.
    flipped[tapeAt + 20] ^= 0x01;
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Edits passed through resigned() carry a matching checksum and so reach the check of the
    // contents they are about; the byte change and the removed line keep the old sum and must fail
    // on it. The format case keeps the old sum too, but expects the format message, so the first
    // line is judged earlier.
    const Case cases[] = {
        {"an empty file", "", "the file is empty"},
        {"another program's file", "\x89PNG\r\n\x1a\n....", "not a Vexmoor replay file"},
        {"another format", replaced(good, "VEXMOOR-REPLAY 1", "VEXMOOR-REPLAY 2"),
         "replay format \"2\"; this build reads format 1"},
        {"cut in the header", good.substr(0, 60), "truncated"},
        {"cut in the tape", good.substr(0, tapeAt + 5), "truncated"},
        {"cut after a whole line", good.substr(0, good.find('\n', tapeAt) + 1), "truncated"},
        {"cut in the checksum line", good.substr(0, good.size() - 3), "truncated"},
        {"one byte changed", flipped, "changed after it was recorded"},
        {"a line taken out", replaced(good, "[12,\"set_static\",\"InputFlags.gameIsPausedExtern\",true]\n", ""),
         "changed after it was recorded"},
        {"another game version", resigned(replaced(good, "\"game\":\"" VEX_VERSION "\"", "\"game\":\"9.9.9\"")),
         "recorded by vexmoor 9.9.9; this is vexmoor " VEX_VERSION},
        {"a header field missing", resigned(replaced(good, "\"seed\":1234567,", "")),
         "line 2: the header has no whole number \"seed\""},
        {"frames out of order", resigned(replaced(good, "[12,\"set_static\"", "[3,\"set_static\"")),
         "line 9: frame 3 comes after frame 9"},
        {"an entry this build does not know", resigned(replaced(good, "[4,\"stick\"", "[4,\"teleport\"")),
         "line 6: unknown entry \"teleport\""},
        {"a data file outside the data folder", resigned(replaced(good, "\"device-id\"", "\"../device-id\"")),
         "\"../device-id\" is not a plain file name"},
        {"no end record", resigned(replaced(good, "{\"end\":", "[12,\"dt\",0.5]\n{\"nd\":")), "an end record needs"},
    };
    const std::string path = (std::filesystem::path(Files::DataDir()) / "damaged.vexreplay").string();
    for (const Case& c : cases) {
        ASSERT_TRUE(Files::WriteAtomic(path, c.bytes, nullptr, false));
        ReplayPlayer player;
        std::string error;
        EXPECT_FALSE(player.Load(path, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    // The undamaged file loads from the same path, so the refusals above come from the damage and
    // not from the path or the way of writing.
    ASSERT_TRUE(Files::WriteAtomic(path, good, nullptr, false));
    ReplayPlayer player;
    std::string error;
    EXPECT_TRUE(player.Load(path, error)) << error;
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

namespace fs = std::filesystem;

// What a replay file says about programs, paths and addresses of the machine
// is never used: those settings keep the player's own values, and a replay
// starts no program. A refused replay leaves no data folder behind.
TEST(ReplayFile, NeverTakesAProgramAPathOrAnAddressFromTheFile) {
    const fs::path dir = fs::path(Files::DataDir()) / "replay-local";
    // A failed ASSERT skips the cleanup at the end, and a marker left from such a run would fail
    // the check for it below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string marker = (dir / "started").string();
    const std::string opener = (dir / "opener.sh").string();
    // If anything runs this opener it creates the marker file, so a missing marker shows that no
    // program was started.
    ASSERT_TRUE(Files::WriteAtomic(opener, "#!/bin/sh\ntouch '" + marker + "'\n", nullptr, false));
    // Without the right to execute, the script could not start and the marker would be missing for
    // the wrong reason.
    fs::permissions(opener, fs::perms::owner_all);
    Settings::Set("ASSETS_DIR", VEX_REPLAY_ASSETS);
    Settings::Set("WEB_OPENER", opener);

    ReplayRecording r = sample();
    r.header.secretsSet.clear();
    r.header.settings = {{"WEB_OPENER", "/bin/evil"}, {"ASSETS_DIR", "/elsewhere"}, {"AUDIO", "silent"}};
    const std::string path = (dir / "edited.vexreplay").string();
    // Write makes a fresh checksum, so Load accepts the altered settings and it is left to Prepare
    // to ignore the local ones.
    ASSERT_TRUE(Files::WriteAtomic(path, ReplayFile::Write(r), nullptr, false));
    ReplayPlayer player;
    std::string error;
    ASSERT_TRUE(player.Load(path, error)) << error;
    ASSERT_TRUE(player.Prepare((dir / "data").string(), error)) << error;
    EXPECT_EQ(Settings::Get("WEB_OPENER"), opener);
    EXPECT_EQ(Settings::Get("ASSETS_DIR"), VEX_REPLAY_ASSETS);
    EXPECT_EQ(Settings::Get("AUDIO"), "silent");  // a plain setting still comes from the recording

    // Nor does a recording made now carry them.
    {
        Engine engine;
        ReplayRecorder recorder;
        recorder.Begin(engine, "ReplayHome", "");
        Tape::Stop();
        for (const SettingInfo& s : Settings::All()) {
            if (s.flags & Local) {
                EXPECT_EQ(recorder.header().settings.count(s.name), 0u) << s.name;
            }
        }
        // Guards the loop above, which an empty settings map would also pass.
        EXPECT_EQ(recorder.header().settings.count("AUDIO"), 1u);
    }

    // Even with the player's own opener, a replay opens no address.
    Tape::StartReplay({}, [](const TapeEntry&) {});
    // The caller is told the address was opened although nothing starts; the marker check below
    // proves the second half.
    EXPECT_TRUE(Web::OpenUrl("https://store.example.com/x"));
    Tape::Stop();
    EXPECT_FALSE(fs::exists(marker));

    // The recorded scene is checked before the data folder is made.
    r.header.scene = "NoSuchScene";
    ASSERT_TRUE(Files::WriteAtomic(path, ReplayFile::Write(r), nullptr, false));
    ReplayPlayer refused;
    // Load accepts the unknown scene, as it only judges the file; the refusal has to come from
    // Prepare.
    ASSERT_TRUE(refused.Load(path, error)) << error;
    EXPECT_FALSE(refused.Prepare((dir / "refused-data").string(), error));
    EXPECT_NE(error.find("the recorded scene 'NoSuchScene'"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir / "refused-data"));
    // The settings are shared by the whole process, so the overrides would otherwise reach tests
    // that run later in it.
    Settings::ClearOverrides();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

TEST(ReplayFile, SpecialFilesAreRefusedBeforeAnythingIsRead) {
    const std::string dir = (std::filesystem::path(Files::DataDir()) / "replay-special").string();
    // Passing the player's own size limit keeps the test in step when that limit changes.
    for (const auto& f : special::MakeSpecialFiles(dir, "run", ".vexreplay", ReplayPlayer::kMaxReplayFileBytes)) {
        SCOPED_TRACE(f.what);
        ReplayPlayer player;
        std::string error;
        EXPECT_FALSE(player.Load(f.path, error));
        // The message must name the path; the reason after the colon is left open.
        EXPECT_NE(error.find("cannot read " + f.path + ": "), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vex
