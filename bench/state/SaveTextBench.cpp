// The text and cipher work of a save and a load, ours against the bare
// libraries on the same document: nlohmann/json's ordered_json dump and
// parse, OpenSSL's MD5, AES-256-ECB and Base64. Each pair is named
// "<row>/ours" and "<row>/bare" (docs/benchmarks.md); the two whole rows
// carry their goal.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "save/SaveCipher.h"
#include "save/SaveDocument.h"
#include "save/TamperCode.h"

namespace {

using ojson = nlohmann::ordered_json;

// A played document: dates, badges of several maps, a long possession list.
const vex::JSON& PlayedDocument() {
    // The lambda runs once, on the first call, and every row then shares this one document by
    // const reference. A row that needs to write to it has to take its own copy, as
    // SaveTextCipherOurs does.
    static const vex::JSON doc = [] {
        vex::Log::SetEcho(false);
        vex::JSON d = vex::JSON::CreateNew();
        // Thirty badges: three maps of ten levels. level % 3 is zero for levels 3, 6 and 9, so
        // each map gives three _SILVER and seven _GOLD names, 9 and 21 in all.
        for (int map = 1; map <= 3; ++map)
            for (int level = 1; level <= 10; ++level)
                d.jsonChallenge.addBadgeItem("BADGE_MAP_" + std::to_string(map) + "_LEVEL_" + std::to_string(level) +
                                             (level % 3 ? "_GOLD" : "_SILVER"));
        for (const char* item : {"HAIR_GREEN", "HAIR_PINK", "LENSE_GREEN", "UNIFORM_BLUE_RIBBON_RED", "PANTY_BLACK",
                                 "FUR_BLACK", "HAIR_BLONDE", "LENSE_RED", "UNIFORM_SUMMER_SAILOR_WHITE"})
            d.jsonPossession.addPossessionItem(item);
        d.jsonPossession.kirelsMoney = 48210;
        d.jsonKirelOrvoStats.kirelsExp = 13770;
        d.jsonKirelsPosition.sceneKirelsHomeKirelPositionX = -3.2177f;
        d.jsonConfig.cameraRotationSpeed = 31.5f;
        // Taken last, so the code is computed from a document that already holds all the values
        // above. A field set after this line would not be seen by it.
        d.jsonAntiCheat.antiCheatCode = vex::GetAntiCheatCode(d);
        return d;
    }();
    return doc;
}

const std::string& PlainText() {
    // Serialised once and kept, so later calls inside a timed loop cost no more than returning a
    // reference. This is the common input: the bare rows parse it, and both cipher rows encrypt
    // it.
    static const std::string text = PlayedDocument().ToJson();
    return text;
}

const std::string& StoredText() {
    static const std::string stored = [] {
        std::string s;
        // The load rows, ours and bare, all start from this text. The bare ones can read it only
        // while Encrypt writes plain Base64 over AES-256-ECB under the key that KeyText returns.
        vex::SaveCipher::Encrypt(PlainText(), s);
        return s;
    }();
    return stored;
}

const std::string& KeyText() {
    // Read once, so a change of SAVE_KEY after the first call does not reach the bare rows.
    // BareAes hands over the bare pointer, and AES-256 reads 32 bytes from it with no length
    // check, so the setting must hold at least that many.
    static const std::string key = vex::Settings::Get("SAVE_KEY");
    return key;
}

/* The bare library calls */

struct CtxFree {
    // Lets unique_ptr release the OpenSSL context on every way out of BareAes. The context is made
    // and freed per call, so its cost is part of each bare AES figure.
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::string BareAes(bool encrypt, const std::string& in) {
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    // ECB has no initialisation vector, hence the second nullptr. The last argument picks the
    // direction, so one function serves both the save and the load rows.
    EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, reinterpret_cast<const unsigned char*>(KeyText().data()),
                      nullptr, encrypt ? 1 : 0);
    // Block padding adds 1 to 16 bytes on encryption, so one spare block is enough for the output.
    // An input that is already a whole number of blocks still grows by a full one: 96 bytes become
    // 112.
    std::string out(in.size() + 16, '\0');
    int n1 = 0, n2 = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    // Final writes behind what Update wrote, so it needs n1 as its offset. Encrypting 100 bytes,
    // Update gives 96 and Final 16, together 112. Decrypting those 112, Update holds back the last
    // block and gives 96, and Final strips the padding and gives the remaining 4.
    EVP_CipherFinal_ex(ctx.get(), o + n1, &n2);
    out.resize(static_cast<size_t>(n1 + n2));
    return out;
}

std::string BareBase64Encode(const std::string& bytes) {
    // Every started group of three bytes becomes four characters, and the extra one is for the
    // terminating NUL that EVP_EncodeBlock writes. For 112 bytes that is 4 * 38 + 1 = 153.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    // The returned count leaves out the NUL, so this cuts it off: 153 becomes 152.
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string BareBase64Decode(const std::string& text) {
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // EVP_DecodeBlock counts padding characters as decoded zero bytes, so they have to be taken
    // off by hand. 152 characters ending in two '=' decode to 114 bytes, of which 112 are real.
    // Without this the cipher text would no longer be a whole number of blocks. The size test
    // keeps the index from running below zero on empty or very short text.
    size_t pad = 0;
    while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

// The array reference makes the compiler insist on a buffer of EVP_MAX_MD_SIZE, room for any
// OpenSSL digest. MD5 fills only the first 16 bytes.
void BareMd5(const std::string& text, unsigned char (&digest)[EVP_MAX_MD_SIZE]) {
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr);
}

// The ratio ours / bare that the two whole rows must hold.
constexpr double kTextAndCipherGoal = 1.3;

void Describe(benchmark::State& state, const char* note, double goal = 0) {
    state.SetLabel(note);
    // A goal of zero means none, and the counter is then left out of the report. Only the "ours"
    // rows call Describe, so label and goal stand once per pair.
    if (goal > 0) state.counters["goal"] = goal;
}

/* save, text and cipher part */

void SaveTextCipherOurs(benchmark::State& state) {
    // A copy, because the loop writes the tamper code into it and the shared document is const.
    vex::JSON doc = PlayedDocument();
    for (auto _ : state) {
        // The code has to be renewed before ToJson runs, or the stored text would carry the
        // previous one.
        doc.jsonAntiCheat.antiCheatCode = vex::GetAntiCheatCode(doc);
        std::string stored;
        vex::SaveCipher::Encrypt(doc.ToJson(), stored);
        benchmark::DoNotOptimize(stored);
    }
    Describe(state,
             "tamper code, JSON text, AES, Base64 of a played document; bare: ordered_json dump, MD5, AES, Base64",
             kTextAndCipherGoal);
}
BENCHMARK(SaveTextCipherOurs)->Name("save, text and cipher part/ours")->Unit(benchmark::kMicrosecond);

void SaveTextCipherBare(benchmark::State& state) {
    // Tree and tamper text are made before the loop, so parsing and putting the text together are
    // not timed here. The loop holds just the digest, the dump, AES and Base64.
    const ojson tree = ojson::parse(PlainText());
    const std::string tamperText = vex::AntiCheatText(PlayedDocument());
    for (auto _ : state) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        BareMd5(tamperText, digest);
        // The digest goes nowhere else, so without this the compiler would be free to drop work
        // whose result is unused.
        benchmark::DoNotOptimize(digest);
        std::string stored = BareBase64Encode(BareAes(true, tree.dump()));
        benchmark::DoNotOptimize(stored);
    }
}
BENCHMARK(SaveTextCipherBare)->Name("save, text and cipher part/bare")->Unit(benchmark::kMicrosecond);

/* load, text and cipher part */

void LoadTextCipherOurs(benchmark::State& state) {
    for (auto _ : state) {
        std::string plain;
        vex::SaveCipher::Decrypt(StoredText(), plain);
        // A new document each pass, so no values are left over from the pass before; making and
        // destroying it is part of the time, as it is for the tree in the bare row.
        vex::JSON doc;
        vex::JSON::FromJson(plain, doc);
        benchmark::DoNotOptimize(doc);
    }
    Describe(state, "Base64, AES, JSON text into the document; bare: Base64, AES, ordered_json parse",
             kTextAndCipherGoal);
}
BENCHMARK(LoadTextCipherOurs)->Name("load, text and cipher part/ours")->Unit(benchmark::kMicrosecond);

void LoadTextCipherBare(benchmark::State& state) {
    for (auto _ : state) {
        // Read from the inside out: Base64 to cipher bytes, AES to JSON text, text to tree.
        // ojson::parse throws on malformed text, so this row also depends on KeyText matching the
        // key behind StoredText.
        ojson tree = ojson::parse(BareAes(false, BareBase64Decode(StoredText())));
        benchmark::DoNotOptimize(tree);
    }
}
BENCHMARK(LoadTextCipherBare)->Name("load, text and cipher part/bare")->Unit(benchmark::kMicrosecond);

/* The parts */

void SaveJsonOurs(benchmark::State& state) {
    const vex::JSON& doc = PlayedDocument();
    for (auto _ : state) benchmark::DoNotOptimize(doc.ToJson());
    Describe(state, "straight to text in key order; bare: dump of a built ordered_json");
}
BENCHMARK(SaveJsonOurs)->Name("save part: JSON text/ours")->Unit(benchmark::kMicrosecond);

void SaveJsonBare(benchmark::State& state) {
    // Parsed outside the loop, so that the row times the dump of a finished tree and not its
    // building.
    const ojson tree = ojson::parse(PlainText());
    for (auto _ : state) benchmark::DoNotOptimize(tree.dump());
}
BENCHMARK(SaveJsonBare)->Name("save part: JSON text/bare")->Unit(benchmark::kMicrosecond);

void SaveDigestOurs(benchmark::State& state) {
    // Both digest rows hash this same text, made ahead of the loop, so they differ in the hashing
    // call and the hex, not in the input.
    const std::string text = vex::AntiCheatText(PlayedDocument());
    for (auto _ : state) benchmark::DoNotOptimize(vex::GetMD5Hash(text));
    Describe(state, "MD5 and its hex by a table; bare: MD5 alone");
}
BENCHMARK(SaveDigestOurs)->Name("save part: digest and its hex/ours")->Unit(benchmark::kMicrosecond);

void SaveDigestBare(benchmark::State& state) {
    const std::string text = vex::AntiCheatText(PlayedDocument());
    for (auto _ : state) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        BareMd5(text, digest);
        benchmark::DoNotOptimize(digest);
    }
}
BENCHMARK(SaveDigestBare)->Name("save part: digest and its hex/bare")->Unit(benchmark::kMicrosecond);

void SaveCipherOurs(benchmark::State& state) {
    for (auto _ : state) {
        // An empty string each pass, so growing the output is timed here just as BareAes and
        // BareBase64Encode allocate theirs.
        std::string stored;
        vex::SaveCipher::Encrypt(PlainText(), stored);
        benchmark::DoNotOptimize(stored);
    }
    Describe(state, "OpenSSL AES-256-ECB and Base64 behind the codecs");
}
BENCHMARK(SaveCipherOurs)->Name("save part: AES and Base64/ours")->Unit(benchmark::kMicrosecond);

void SaveCipherBare(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BareBase64Encode(BareAes(true, PlainText())));
}
BENCHMARK(SaveCipherBare)->Name("save part: AES and Base64/bare")->Unit(benchmark::kMicrosecond);

void LoadCipherOurs(benchmark::State& state) {
    for (auto _ : state) {
        std::string plain;
        vex::SaveCipher::Decrypt(StoredText(), plain);
        benchmark::DoNotOptimize(plain);
    }
    Describe(state, "strict Base64 and AES behind the codecs");
}
BENCHMARK(LoadCipherOurs)->Name("load part: Base64 and AES/ours")->Unit(benchmark::kMicrosecond);

void LoadCipherBare(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BareAes(false, BareBase64Decode(StoredText())));
}
BENCHMARK(LoadCipherBare)->Name("load part: Base64 and AES/bare")->Unit(benchmark::kMicrosecond);

void LoadBase64Ours(benchmark::State& state) {
    for (auto _ : state) {
        std::string bytes;
        // Stops at the cipher bytes. Set against the row for Base64 and AES together, it shows how
        // much of that time is the decoding.
        vex::SaveCipher::Base64Decode(StoredText(), bytes);
        benchmark::DoNotOptimize(bytes);
    }
    Describe(state, "strict checks, then OpenSSL; bare: OpenSSL alone");
}
BENCHMARK(LoadBase64Ours)->Name("load part: Base64/ours")->Unit(benchmark::kMicrosecond);

void LoadBase64Bare(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BareBase64Decode(StoredText()));
}
BENCHMARK(LoadBase64Bare)->Name("load part: Base64/bare")->Unit(benchmark::kMicrosecond);

void LoadJsonOurs(benchmark::State& state) {
    for (auto _ : state) {
        vex::JSON doc;
        // Starts from the plain text, so neither Base64 nor AES is in this figure.
        vex::JSON::FromJson(PlainText(), doc);
        benchmark::DoNotOptimize(doc);
    }
    Describe(state, "values straight into the document fields; bare: ordered_json parse");
}
BENCHMARK(LoadJsonOurs)->Name("load part: JSON text/ours")->Unit(benchmark::kMicrosecond);

void LoadJsonBare(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ojson::parse(PlainText()));
}
BENCHMARK(LoadJsonBare)->Name("load part: JSON text/bare")->Unit(benchmark::kMicrosecond);

}  // namespace
