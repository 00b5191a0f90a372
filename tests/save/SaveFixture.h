// Test fixture for the save document and its file: its own data folder per
// test, synchronous saves, a fixed wall clock and the log captured. Needs
// nothing above the save library.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"

namespace vex::test {

// 2026-03-14 15:09:26.535 UTC.
constexpr int64_t kFixedNowMs = 1773500966535;

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir_ = std::filesystem::temp_directory_path() / ("vexmoor-state-" + std::to_string(::getpid())) /
                   (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        Settings::Set("DATA_DIR", dataDir_.string());
        Settings::Set("SAVE_SYNC", "false");
        // These tests look at the files right after each operation; the
        // writer thread has its own tests.
        Settings::Set("SAVE_WRITE_BEHIND", "false");
        Clock::SetSource([] { return kFixedNowMs; });
        Log::ClearCapture();
    }
    void TearDown() override {
        Clock::SetSource({});
        Settings::ClearOverrides();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    std::string savePath() const { return (dataDir_ / "SaveGameVexmoor.json").string(); }
    static bool Logged(const std::string& line) {
        for (const auto& l : Log::Captured())
            if (l == line) return true;
        return false;
    }

    std::filesystem::path dataDir_;
};

}  // namespace vex::test
