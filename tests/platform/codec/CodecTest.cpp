// The codecs: published test vectors for MD5, AES-256 and Base64, Base64's
// strictness, and the JSON writer and reader checked against nlohmann/json,
// an independent implementation of the same format.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/codec/Base64.h"
#include "platform/codec/Cipher.h"
#include "platform/codec/Digest.h"
#include "platform/codec/JsonReader.h"
#include "platform/codec/JsonWriter.h"

namespace vex::test {
namespace {

// Runs the codecs on fixed vectors, on random data from fixed seeds and on malformed input, and
// compares the results byte for byte. Hex and FromHex turn binary data into readable text and
// back. JSON output is compared with the dump of nlohmann/json, while JSON input goes through
// Recorder, which flattens the reader's callbacks into one string so that two readers, or a reader
// and an expectation, can be compared at once. Refused input is tested as carefully as accepted
// input, and for the cipher and Base64 a failure must also leave the output string as it was.
std::string Hex(std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // Taken as unsigned char because a negative char would index before the table. Byte 0xFF gives
    // 15 and 15, hence "ff".
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

// Reads two digits per byte, so "0a1" gives the single byte 0x0A and the odd last digit is
// dropped. std::stoi throws if a pair does not start with a hex digit.
std::string FromHex(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

// The inputs run from the empty text to one of 80 bytes, which is longer than MD5's 64-byte block
// and so makes the digest carry its state from one block to the next.
TEST(CodecTest, Md5OfTheReferenceSuite) {
    // RFC 1321, appendix A.5.
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : cases) {
        const auto d = Md5(text);
        // The result can be empty, so it is asserted before it is dereferenced.
        ASSERT_TRUE(d);
        EXPECT_EQ(Hex(std::string_view(reinterpret_cast<const char*>(d->data()), d->size())), digest) << text;
    }
}

// Goes from a known answer to round trips at lengths around the block size, and then to the ways a
// call can fail.
TEST(CodecTest, Aes256EcbKnownAnswerPaddingAndFaults) {
    // FIPS-197, appendix C.3: one block under a 256-bit key.
    const std::string key = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const std::string plain = FromHex("00112233445566778899aabbccddeeff");
    std::string cipher;
    ASSERT_EQ(Aes256EcbEncrypt(key, plain, cipher), CipherStatus::Ok);
    // A whole block of input gains a whole block of PKCS#7 padding.
    ASSERT_EQ(cipher.size(), 32u);
    // Just the first 16 bytes have a published answer; the other 16 are the encrypted padding. ECB
    // encrypts blocks independently, so the padding does not alter the first one.
    EXPECT_EQ(Hex(cipher.substr(0, 16)), "8ea2b7ca516745bfeafc49904b496089");
    std::string back;
    ASSERT_EQ(Aes256EcbDecrypt(key, cipher, back), CipherStatus::Ok);
    EXPECT_EQ(back, plain);
    // Padding always adds at least one byte, so lengths 0, 1 and 15 give 16 bytes and 17 gives 32.
    for (size_t len : {0u, 1u, 15u, 17u}) {
        const std::string text(len, 'x');
        ASSERT_EQ(Aes256EcbEncrypt(key, text, cipher), CipherStatus::Ok);
        EXPECT_EQ(cipher.size(), (len / 16 + 1) * 16) << len;
        ASSERT_EQ(Aes256EcbDecrypt(key, cipher, back), CipherStatus::Ok);
        EXPECT_EQ(back, text);
    }

    // Handed to every failing call below and checked once at the end, so a single write by any of
    // them shows.
    std::string untouched = "kept";
    EXPECT_EQ(Aes256EcbEncrypt(key.substr(0, 31), plain, untouched), CipherStatus::BadKeyLength);
    EXPECT_EQ(Aes256EcbDecrypt(key, "", untouched), CipherStatus::Failed);
    // The cipher text still holds the 32 bytes from the last loop pass; 20 of them are not a whole
    // number of blocks.
    EXPECT_EQ(Aes256EcbDecrypt(key, cipher.substr(0, 20), untouched), CipherStatus::Failed);
    // The right length under another key: the padding does not check out.
    std::string otherKey = key;
    // Flipping one bit is enough to turn the decrypted block into noise. Noise can end in valid
    // padding by chance, but key and text are fixed, so the outcome is the same on every run.
    otherKey[0] ^= 1;
    ASSERT_EQ(Aes256EcbEncrypt(key, "0123456789", cipher), CipherStatus::Ok);
    EXPECT_EQ(Aes256EcbDecrypt(otherKey, cipher, untouched), CipherStatus::Failed);
    EXPECT_EQ(untouched, "kept");
}

// Checks known pairs in both directions, then round trips over arbitrary bytes, including zeros
// and values above 127.
TEST(CodecTest, Base64ReferenceVectorsAndRoundTrips) {
    // RFC 4648, section 10.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64Encode(bytes), text);
        // Starts with content so that a decoder that appends instead of replacing is caught, even
        // for the empty vector.
        std::string back = "x";
        ASSERT_TRUE(Base64Decode(text, back)) << text;
        EXPECT_EQ(back, bytes);
    }
    // The fixed seed repeats the same bytes on every run. Lengths 0 to 69 cover all three
    // remainders modulo 3, and so all three forms of fill.
    std::mt19937 rng(5);
    for (int len = 0; len < 70; ++len) {
        std::string bytes;
        for (int i = 0; i < len; ++i) bytes += static_cast<char>(rng() & 0xFF);
        std::string back;
        ASSERT_TRUE(Base64Decode(Base64Encode(bytes), back));
        EXPECT_EQ(back, bytes);
    }
    // Reaches the two symbols beyond letters and digits: the bits 11111011 11111111 split into 62,
    // 63 and, filled up with zeros, 60, which are '+', '/' and '8'.
    EXPECT_EQ(Base64Encode("\xfb\xff"), "+/8=");
}

// Each text breaks one rule of the strict form, and the output must keep its old content although
// some texts begin with a valid group.
TEST(CodecTest, Base64RefusesWhatIsNotStrictlyBase64) {
    const char* cases[] = {
        "Zg=",       // not whole groups
        "Z===",      // three fill characters
        "Zg=a",      // fill inside the last group
        "Zg==Zm9v",  // fill before the end
        "Zm9v----",  // trailing dashes, which OpenSSL alone would drop
        "Zm9v    ",  // white space
        "    Zm9v", "Zm 9",
        "Zm9-",  // the URL-safe alphabet
        "Zm9_",     "Zm9\xc3",
    };
    for (const char* text : cases) {
        std::string bytes = "kept";
        EXPECT_FALSE(Base64Decode(text, bytes)) << text;
        EXPECT_EQ(bytes, "kept");
    }
}

// Compact and without escaping non-ASCII characters. The replace handler puts U+FFFD where UTF-8
// is broken, whereas the default would throw, so the writer is held to the same replacement.
std::string Dumped(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// The float as the save format always wrote it: its shortest text read as a double.
double FloatAsDouble(float f) {
    // std::to_chars writes no terminator, so one is placed at the returned end for strtod. For
    // 0.45f the text is "0.45" and the result the double 0.45, while a plain cast would give
    // 0.449999988 and a longer text in the file.
    char text[32];
    *std::to_chars(text, text + sizeof text, f).ptr = '\0';
    return std::strtod(text, nullptr);
}

// Builds the same document with the writer and with the library, then compares single texts and
// numbers in bulk.
TEST(CodecTest, JsonWriterWritesWhatTheLibraryDumpWrites) {
    std::string out;
    JsonWriter w(out);
    w.beginObject();
    w.key("a");
    // The smallest 64-bit integer has to be computed, because 9223372036854775808 does not fit a
    // long long before the minus sign is applied.
    w.integer(-9223372036854775807LL - 1);
    w.key("list");
    w.beginArray();
    w.string("x");
    w.beginObject();
    w.endObject();
    w.beginArray();
    w.endArray();
    w.null();
    w.boolean(false);
    w.endArray();
    w.key("quote\"key");
    w.boolean(true);
    w.key("n");
    // JSON has no NaN; the writer must put null, as the library document does below.
    w.number(std::nan(""));
    w.endObject();
    // The ordered type keeps keys as inserted. The plain one sorts them and would put "n" before
    // the quoted key, so the dumps could not match.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["a"] = -9223372036854775807LL - 1;
    j["list"] = nlohmann::ordered_json::array(
        {"x", nlohmann::ordered_json::object(), nlohmann::ordered_json::array(), nullptr, false});
    j["quote\"key"] = true;
    j["n"] = nullptr;
    EXPECT_EQ(out, j.dump());

    // Texts: escapes, control characters, UTF-8 both valid and broken.
    const std::string texts[] = {"",
                                 "plain",
                                 "q\"b\\s/",
                                 "\b\f\n\r\t",
                                 std::string("\0\x01\x1f\x7f", 4),
                                 "ümlaut €",
                                 "\xf0\x9f\x98\x80",
                                 "\xc3",
                                 "a\xff"
                                 "b",
                                 "\xed\xa0\x80",
                                 "\xc0\xaf",
                                 "\xf4\x90\x80\x80",
                                 "\xe2\x82",
                                 "x\xe2\x82y"};
    for (const auto& t : texts) {
        std::string s;
        JsonWriter(s).string(t);
        EXPECT_EQ(s, Dumped(t)) << Hex(t);
    }
    // Numbers, and a broad sample of floats and doubles.
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; ++i) {
        // One draw serves both types. Random bit patterns spread over the whole range of
        // exponents, tiny and huge values included, which random values from an interval would
        // hardly reach.
        const uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        float f;
        // Takes bits 7 to 38 of the draw as the float's pattern.
        const uint32_t fbits = static_cast<uint32_t>(bits >> 7);
        std::memcpy(&f, &fbits, sizeof f);
        if (std::isfinite(d)) {
            std::string s;
            JsonWriter(s).number(d);
            ASSERT_EQ(s, Dumped(d)) << bits;
        }
        if (std::isfinite(f)) {
            std::string s;
            JsonWriter(s).numberFloat(f);
            ASSERT_EQ(s, Dumped(FloatAsDouble(f))) << fbits;
        }
    }
    // Adds values that random patterns are unlikely to hit: both zeros, everyday decimals, and the
    // smallest and largest positive floats.
    for (float f : {0.0f, -0.0f, 0.45f, 0.1182332f, 36.89f, 24.0f, 84.0f, 1e-7f, 33554448.0f, 1.0000637f, 3.4028235e38f,
                    1.4e-45f, -12.345678f}) {
        std::string s;
        JsonWriter(s).numberFloat(f);
        EXPECT_EQ(s, Dumped(FloatAsDouble(f))) << f;
    }
}

// Records the events as a line of tokens.
class Recorder : public JsonEvents {
public:
    // One token per event, each followed by a space, so a difference in order, type or value shows
    // up as a difference in the text.
    std::string log;
    void beginObject() override { log += "{ "; }
    void endObject() override { log += "} "; }
    void beginArray() override { log += "[ "; }
    void endArray() override { log += "] "; }
    void key(std::string& name) override { log += "key:" + name + " "; }
    void null() override { log += "null "; }
    void boolean(bool v) override { log += v ? "true " : "false "; }
    void integer(std::int64_t v) override { log += "int:" + std::to_string(v) + " "; }
    void largeInteger(std::uint64_t v) override { log += "uint:" + std::to_string(v) + " "; }
    // Logs the parsed value and the source text, so 2e3 appears as real:2000.0(2e3) and a reader
    // that passes on the wrong piece of text is caught.
    void real(double v, std::string_view text) override {
        log += "real:" + nlohmann::json(v).dump() + "(" + std::string(text) + ") ";
    }
    void string(std::string& v) override { log += "text:" + v + " "; }
};

TEST(CodecTest, JsonReaderReportsEveryValueInOrder) {
    Recorder r;
    std::string error;
    ASSERT_TRUE(ReadJson(R"( {"a":[1,-2,9223372036854775807,9223372036854775808,18446744073709551615,)"
                         R"(18446744073709551616,1.5,2e3,-0],"b":{"c":null,"d":true,"e":false},"f":"\u00fc\n"} )",
                         r, &error))
        << error;
    // Shows how a number picks its event: up to 9223372036854775807 it is an integer, up to
    // 18446744073709551615 a large integer, and one more makes it a real. Written without fraction
    // or exponent, -0 stays an integer and loses its sign.
    EXPECT_EQ(r.log,
              "{ key:a [ int:1 int:-2 int:9223372036854775807 uint:9223372036854775808 uint:18446744073709551615 "
              "real:1.8446744073709552e+19(18446744073709551616) real:1.5(1.5) real:2000.0(2e3) int:0 ] key:b { key:c "
              "null key:d true key:e false } "
              "key:f text:\u00fc\n } ");
}

// Checks where the fault is reported as well as the refusal. An unfinished text is reported one
// past its end: {"a":1 has six characters, so column 7.
TEST(CodecTest, JsonReaderRefusesWhatIsNotJson) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "at line 1, column 1: "},
        {"{\"a\":1", "at line 1, column 7: "},
        {"{\"a\":1} x", "at line 1, column 9: "},
        {"{\"a\":1,}", "at line 1, column 8: "},
        {"{'a':1}", "at line 1, column 2: "},
        {"[1e400]", "at byte 6: "},
        {"\"\xff\"", "at line 1, column 2: "},
    };
    for (const auto& c : cases) {
        Recorder r;
        std::string error;
        EXPECT_FALSE(ReadJson(c.text, r, &error)) << c.text;
        // Compares the beginning of the message alone, leaving the wording after the position
        // free.
        EXPECT_EQ(error.substr(0, std::strlen(c.error)), c.error) << c.text << " -> " << error;
    }
}

// The quick reader gives exactly the full reader's events, on samples and on
// every JSON file the game ships; what it does not take (a \\u escape, any
// fault) it refuses, for the full reader to read or to place the fault.
TEST(CodecTest, QuickJsonReaderMatchesTheFullOneOrRefuses) {
    std::vector<std::string> texts = {
        R"( {"a":[1,-2,9223372036854775807,9223372036854775808,18446744073709551615,)"
        R"(18446744073709551616,-9223372036854775809,1.5,2e3,-0,0.25E-2],"b":{"c":null,"d":true,"e":false}} )",
        R"(["t\"ab\\c\/d\b\f\n\r\tx", ")"
        "\u00fc\u20ac\U0001F600"
        R"(", "", {}, [], [[]], {"":{"k":[{}]}}])",
        "\r\n\t [ 1 ,\n 2 ] ",
        "{\"a\":1,\"a\":2}",
        "\"plain\"",
        "-12",
    };
    // Asserted because building a path from a null pointer is undefined.
    const char* root = std::getenv("VEXMOOR_ASSETS_DIR");
    ASSERT_NE(root, nullptr);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ++files;
    }
    // Guards against a wrong folder, where the loop below would pass on the samples alone.
    EXPECT_GT(files, 10u);
    for (const std::string& text : texts) {
        // New recorders for every text, since the log only grows.
        Recorder full, quick;
        std::string error;
        // The full reader has to accept the text first, because its log is the reference for the
        // quick one.
        ASSERT_TRUE(ReadJson(text, full, &error)) << text.substr(0, 200) << ": " << error;
        ASSERT_TRUE(ReadJsonWithoutEscapes(text, quick)) << text.substr(0, 200);
        EXPECT_EQ(quick.log, full.log) << text.substr(0, 200);
    }
    // Here the refusal alone counts; events sent before the fault was met are not looked at.
    // Besides broken JSON the list has numbers outside the range of a double on both sides, 1e400
    // and 1e-400.
    for (const char* text : {"",
                             " ",
                             "{\"a\":1",
                             "{\"a\":1} x",
                             "{\"a\":1,}",
                             "[1,]",
                             "{'a':1}",
                             "[1e400]",
                             "[1e-400]",
                             "\"\xff\"",
                             "\"\xc0\xaf\"",
                             "\"\xed\xa0\x80\"",
                             "\"\xf4\x90\x80\x80\"",
                             "\"\\u00fc\"",
                             "\"a\\q\"",
                             "\"tab\there\"",
                             "01",
                             "1.",
                             ".5",
                             "-",
                             "1e",
                             "+1",
                             "tru",
                             "nul",
                             "[1 2]",
                             "{\"a\" 1}",
                             "{\"a\":}",
                             "{1:2}",
                             "[}",
                             "{]",
                             "\"open"}) {
        Recorder r;
        EXPECT_FALSE(ReadJsonWithoutEscapes(text, r)) << text;
    }
    // Given a nesting limit it refuses what opens a container inside that many open ones, as the
    // content nesting check counts them (an empty container counts too; brackets in texts do not).
    struct Deep {
        std::string text;
        bool read;
    } deep[] = {
        {std::string(4, '[') + std::string(4, ']'), true},
        {std::string(5, '[') + std::string(5, ']'), false},
        {"[[[{}]]]", true},
        {"[[[[{}]]]]", false},
        {R"({"a":{"b":{"c":{"d":1}}}})", true},
        {R"({"a":{"b":{"c":{"d":{}}}}})", false},
        {R"([[["[[[[[[", 1]]])", true},
    };
    // With a limit of 4, three arrays around an empty object still pass and four around it do not.
    // The last text opens three arrays and holds six brackets inside a string, which must not add
    // to the depth.
    for (const auto& d : deep) {
        Recorder r;
        EXPECT_EQ(ReadJsonWithoutEscapes(d.text, r, 4), d.read) << d.text;
    }
}

}  // namespace
}  // namespace vex::test
