// The cipher of the save file: golden vectors, the stored form's rules, bad
// input, and a cross-check with the openssl command line.
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "GoldenDocument.h"
#include "SaveFixture.h"
#include "platform/core/Files.h"
#include "save/SaveCipher.h"
#include "save/SaveFileStore.h"

// Checks SaveCipher both alone and through SaveFileStore. Text goes through encryption and Base64
// and is compared with fixed files, read back, or damaged on purpose to see that a reason is
// reported. The last test hands a file written by the store to the openssl program, so the format
// is confirmed by code that shares nothing with the store. That child process inherits this
// environment.
extern char** environ;

namespace vex::test {
namespace {

class SaveCipherTest : public SaveTest {};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The same text and key give the same stored form, so exact comparison works. The short text has 7
// bytes, padded to one block of 16, which Base64 turns into 24 characters.
TEST_F(SaveCipherTest, GoldenVectors) {
    std::string stored;
    ASSERT_TRUE(SaveCipher::Encrypt("{\"a\":1}", stored));
    EXPECT_EQ(stored, "bdQW29FoLBLK9PppRBxPeQ==");
    // The fixed document's whole stored form.
    JSON doc = GoldenDocument();
    ASSERT_TRUE(SaveCipher::Encrypt(doc.ToJson(), stored));
    EXPECT_EQ(doc.ToJson(), ReadAll(VEX_TEST_FIXTURES "/golden-document.json"));
    // The fixture ends in a line break that Encrypt does not add, hence the appended one.
    EXPECT_EQ(stored + "\n", ReadAll(VEX_TEST_FIXTURES "/golden-document.sav"));
}

// The text is 110 bytes long, as the last letter takes two in UTF-8. Padding makes it 112 and
// Base64 152 characters, long enough to show any line wrapping.
TEST_F(SaveCipherTest, RoundTripAndLineBreaks) {
    const std::string text = "{\"k\":\"" + std::string(100, 'x') + "\u00fc\"}";
    std::string stored, back;
    ASSERT_TRUE(SaveCipher::Encrypt(text, stored));
    EXPECT_EQ(stored.find('\n'), std::string::npos);
    EXPECT_EQ(stored.size() % 4, 0u);
    for (const std::string& form : {stored, stored + "\n", stored + "\r\n", "  " + stored + " "}) {
        ASSERT_TRUE(SaveCipher::Decrypt(form, back));
        EXPECT_EQ(back, text);
    }
    // Exactly one block of padding for a text of 16 bytes.
    ASSERT_TRUE(SaveCipher::Encrypt(std::string(16, 'a'), stored));
    std::string raw;
    ASSERT_TRUE(SaveCipher::Base64Decode(stored, raw));
    EXPECT_EQ(raw.size(), 32u);
}

// The cases fail at successive stages: alphabet or length of the Base64, then whole blocks, then
// padding. The last text decodes to 24 / 4 * 3 - 2 = 16 bytes, one full block, so only the padding
// check can refuse it.
TEST_F(SaveCipherTest, BadStoredFormsAreReported) {
    std::string stored;
    ASSERT_TRUE(SaveCipher::Encrypt("{\"a\":1}", stored));
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"not base64!", "the text is not Base64"},
        {"abc", "the text is not Base64"},
        {"YWJj", "the data is not a whole number of cipher blocks"},
        {" {\"a\":1}", "the text is not Base64"},
        {std::string("AAAAAAAAAAAAAAAAAAAAAA=="), "the text does not decrypt with the save key (bad padding)"},
    };
    for (const auto& c : cases) {
        std::string plain, error;
        EXPECT_FALSE(SaveCipher::Decrypt(c.text, plain, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    // Changed only now, because the text above had to be encrypted, and the padding case reached,
    // with a key of valid length.
    Settings::Set("SAVE_KEY", "short");
    std::string plain, error;
    EXPECT_FALSE(SaveCipher::Decrypt(stored, plain, &error));
    EXPECT_EQ(error, "the setting SAVE_KEY must be 32 characters, it has 5");
}

TEST_F(SaveCipherTest, PlainDocumentsAreRecognisedByTheirFirstTwoCharacters) {
    EXPECT_TRUE(SaveCipher::IsPlainDocument("{\"a\":1}"));
    EXPECT_FALSE(SaveCipher::IsPlainDocument(" {\"a\":1}"));
    EXPECT_FALSE(SaveCipher::IsPlainDocument("{ \"a\":1}"));
    EXPECT_FALSE(SaveCipher::IsPlainDocument("{"));
}

TEST_F(SaveCipherTest, CorruptedFilesAreReportedNeverHalfRead) {
    // Byte flips, cuts and insertions of a real stored form and of a plain
    // document: each either reads whole or is refused with a reason.
    const std::string stored = ReadAll(VEX_TEST_FIXTURES "/golden-document.sav");
    const std::string plain = ReadAll(VEX_TEST_FIXTURES "/golden-document.json");
    // A fixed seed repeats the same damage on each run, so a failure can be reproduced.
    Random::InitState(7);
    int refused = 0;
    for (const std::string* base : {&stored, &plain}) {
        for (int i = 0; i < 300; ++i) {
            std::string bytes = *base;
            const int pos = Random::Range(0, static_cast<int>(bytes.size()));
            switch (i % 3) {
                case 0:
                    bytes[pos] = static_cast<char>(Random::Range(0, 256));
                    break;
                case 1:
                    bytes.resize(pos);
                    break;
                default:
                    bytes.insert(bytes.begin() + pos, static_cast<char>(Random::Range(0, 256)));
                    break;
            }
            DecodedSave d = SaveFileStore::Decode(bytes);
            // Exactly one of document and error may be set. Damage may still leave a readable
            // document, for example a changed digit in the plain one, so neither outcome is
            // demanded per round.
            if (d.doc) {
                EXPECT_TRUE(d.error.empty());
            } else {
                EXPECT_FALSE(d.error.empty());
                ++refused;
            }
        }
    }
    // Out of 600 rounds more than half must be refused, so a decoder that accepts everything
    // fails.
    EXPECT_GT(refused, 300);
}

// Runs a program with fixed arguments and waits for it.
int RunProgram(std::vector<std::string> args) {
    // The pointers refer into args, which lives until the child has ended, and the list must close
    // with a null. No shell is involved, so paths need no quoting.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code and gives -1, like one that could not be
    // started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SaveCipherTest, OpensslCommandLineDecryptsWhatTheStoreWrote) {
    if (RunProgram({"openssl", "version"}) != 0) GTEST_SKIP() << "no openssl command line";
    JSON doc = JSON::CreateNew();
    ASSERT_TRUE(SaveFileStore::WriteJson(savePath(), doc.ToJson(), nullptr, false));
    std::string keyHex;
    char hex[3];
    // openssl takes the key as hex digits: 32 characters become 64 digits, '8' for instance "38".
    // The literal must equal the key the store encrypts with.
    for (unsigned char c : std::string("48213975602184736590218473659021")) {
        std::snprintf(hex, sizeof hex, "%02x", c);
        keyHex += hex;
    }
    const std::string out = (dataDir_ / "decrypted.json").string();
    // -A makes openssl read the Base64 as one unbroken line, which is how the store writes it.
    ASSERT_EQ(RunProgram({"openssl", "enc", "-d", "-aes-256-ecb", "-K", keyHex, "-base64", "-A", "-in", savePath(),
                          "-out", out}),
              0);
    EXPECT_EQ(ReadAll(out), doc.ToJson());
}

}  // namespace
}  // namespace vex::test
