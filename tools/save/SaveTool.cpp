// The commands of vexmoor-save.
#include "SaveTool.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "save/SaveCipher.h"
#include "save/SaveFileStore.h"
#include "save/TamperCode.h"

namespace vex::savetool {

namespace {

// Turns one command line into one operation on a save file. Run parses the arguments, applies the
// --set overrides so that they are in place before any file is touched, and then calls the
// function of the subcommand that was given. Those functions send results to out and complaints to
// err, and what they return becomes the exit code. Documents pass through the JSON type in both
// directions, so outside text is parsed before anything is written from it.
std::string PrettyJson(const std::string& compact) {
    return nlohmann::ordered_json::parse(compact, nullptr, false).dump(2);
}

// Splits each entry at its first '=', so A=b=c sets A to "b=c" and A= sets it to an empty value.
// The first bad entry ends the loop with 1, and the entries before it stay applied.
int ApplySets(const std::vector<std::string>& sets, std::ostream& err) {
    for (const std::string& kv : sets) {
        const size_t eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) {
            err << "--set expects NAME=VALUE, got '" << kv << "'\n";
            return 1;
        }
        const std::string name = kv.substr(0, eq);
        if (!Settings::IsDefined(name)) {
            err << "unknown setting '" << name << "' (see --print-settings)\n";
            return 1;
        }
        Settings::Set(name, kv.substr(eq + 1));
    }
    return 0;
}

// The existence check comes before anything is built, so without --force a file that is already
// there is left alone.
int NewFile(const std::string& file, bool force, std::ostream& out, std::ostream& err) {
    if (Files::Exists(file) && !force) {
        err << file << ": exists already; use --force to replace it (the old file is kept as " << file << ".bak)\n";
        return 1;
    }
    JSON doc = JSON::CreateNew();
    std::string error;
    if (!SaveFileStore::WriteJson(file, doc.ToJson(), &error)) {
        err << file << ": " << error << "\n";
        return 1;
    }
    out << "wrote a new save game with install id " << doc.jsonAntiCheat.uniqueDeviceId << " to " << file << "\n";
    return 0;
}

int Decode(const std::string& file, bool pretty, std::ostream& out, std::ostream& err) {
    // The game's own guards: regular files only, no larger than a save may be.
    std::string why;
    auto bytes = SaveFileStore::ReadBytes(file, &why);
    if (!bytes) {
        err << file << ": cannot be read: " << why << "\n";
        return 1;
    }
    DecodedSave d = SaveFileStore::Decode(*bytes);
    if (!d.doc) {
        err << file << ": " << d.error << "\n";
        return 1;
    }
    // The text printed is the parsed document written out again, not the bytes of the file, so
    // spacing or key order in a plain JSON input need not survive.
    std::string text = d.doc->ToJson();
    if (pretty) text = PrettyJson(text);
    out << text << "\n";
    return 0;
}

int Encode(const std::string& jsonFile, const std::string& file, std::ostream& out, std::ostream& err) {
    std::string why;
    auto text = Files::ReadGuarded(jsonFile, SaveFileStore::kMaxFileBytes, &why);
    if (!text) {
        err << jsonFile << ": cannot be read: " << why << "\n";
        return 1;
    }
    // The input is parsed in full before the target is opened for writing; malformed JSON returns
    // 1 here and leaves the save file as it was.
    JSON doc;
    std::string error;
    if (!JSON::FromJson(*text, doc, &error)) {
        err << jsonFile << ": " << error << "\n";
        return 1;
    }
    // The document as the game writes it: compact, keys in order.
    if (!SaveFileStore::WriteJson(file, doc.ToJson(), &error)) {
        err << file << ": " << error << "\n";
        return 1;
    }
    out << "wrote " << file << "\n";
    return 0;
}

// Returns 2 for a code that differs and 1 for a file that cannot be decoded, so a script can tell
// the two apart.
int Verify(const std::string& file, std::ostream& out, std::ostream& err) {
    DecodedSave d = SaveFileStore::ReadFile(file);
    if (!d.doc) {
        err << file << ": " << d.error << "\n";
        return 1;
    }
    const std::string stored = d.doc->jsonAntiCheat.antiCheatCode;
    // The code is computed on a copy, so whatever the call does to its argument, the document
    // printed below is the one that was read.
    JSON copy = *d.doc;
    const std::string computed = GetAntiCheatCode(copy);
    out << "install id: " << d.doc->jsonAntiCheat.uniqueDeviceId << "\n";
    out << "stored code:   " << stored << "\n";
    out << "computed code: " << computed << "\n";
    if (stored == computed) {
        out << "the tamper code matches\n";
        return 0;
    }
    out << "the tamper code does NOT match\n";
    return 2;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"vexmoor-save: inspect and repair Vexmoor save files", "vexmoor-save"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("vexmoor-save ") + VEX_VERSION);
    std::vector<std::string> sets;
    bool printSettings = false;
    app.add_option("--set", sets, "override a setting: NAME=VALUE (repeatable)");
    app.add_flag("--print-settings", printSettings, "list the settings and their values");
    // The subcommands share these variables. Exactly one subcommand is accepted per run, so they
    // hold the values of that one.
    std::string file, jsonFile;
    bool force = false, pretty = false;
    CLI::App* cNew = app.add_subcommand("new", "write a default document");
    cNew->add_option("FILE", file, "save file to write")->required();
    cNew->add_flag("--force", force, "replace an existing file (kept as .bak)");
    CLI::App* cDecode = app.add_subcommand("decode", "print the JSON text of a save file");
    cDecode->add_option("FILE", file, "save file (stored form or plain JSON)")->required();
    cDecode->add_flag("--pretty", pretty, "indent the JSON text");
    CLI::App* cEncode = app.add_subcommand("encode", "write the stored form of a JSON document");
    cEncode->add_option("JSON_FILE", jsonFile, "JSON document to encode")->required();
    cEncode->add_option("FILE", file, "save file to write")->required();
    CLI::App* cVerify = app.add_subcommand("verify", "recompute the tamper code and compare it with the stored one");
    cVerify->add_option("FILE", file, "save file")->required();

    // CLI11 takes a vector of arguments last one first: decode a.sav has to be handed over as
    // a.sav, decode.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        // A lone --print-settings fails the parse because a subcommand is required, yet the flag
        // has been stored by then. Counting one argument limits this exception to that exact call;
        // other errors print the message and the help.
        if (printSettings && e.get_exit_code() != 0 && args.size() == 1) {
            out << Settings::Describe();
            return 0;
        }
        err << e.what() << "\n" << app.help();
        return 1;
    }
    // Overrides go in before the settings are printed, so the list shows the overridden values.
    if (int rc = ApplySets(sets, err)) return rc;
    if (printSettings) out << Settings::Describe();
    if (cNew->parsed()) return NewFile(file, force, out, err);
    if (cDecode->parsed()) return Decode(file, pretty, out, err);
    if (cEncode->parsed()) return Encode(jsonFile, file, out, err);
    if (cVerify->parsed()) return Verify(file, out, err);
    // Not reached in practice: a command line without a subcommand has already ended in the
    // ParseError branch.
    return 1;
}

}  // namespace vex::savetool
