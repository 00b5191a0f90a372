// Writing and reading the JSON text of the save document: compact, keys in
// declaration order, reading by key name with defaults for what is missing.
// Both directions stream: the writer puts each field straight into the text,
// the reader puts each value straight into its field.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/codec/JsonReader.h"
#include "platform/codec/JsonWriter.h"
#include "save/SaveDocument.h"
#include "save/SaveDocumentFields.h"
#include "save/TamperCode.h"

namespace vex {

namespace {

/* WRITING */

struct FieldWriter {
    JsonWriter& w;
    void operator()(std::string_view key, const int& v) {
        w.key(key);
        w.integer(v);
    }
    void operator()(std::string_view key, const bool& v) {
        w.key(key);
        w.boolean(v);
    }
    void operator()(std::string_view key, const float& v) {
        w.key(key);
        // Not finite cannot be written as a JSON number: 0 keeps the file readable.
        w.numberFloat(std::isfinite(v) ? v : 0.0f);
    }
    void operator()(std::string_view key, const std::string& v) {
        w.key(key);
        w.string(v);
    }
    void operator()(std::string_view key, const std::vector<std::string>& v) {
        w.key(key);
        w.beginArray();
        for (const auto& s : v) w.string(s);
        w.endArray();
    }
};

struct SectionWriter {
    JsonWriter& w;
    template <class S>
    void operator()(std::string_view name, const S& section) {
        w.key(name);
        w.beginObject();
        FieldWriter f{w};
        savefields::Visit(section, f);
        w.endObject();
    }
};

/* READING */

enum class Kind { Int, Bool, Float, Text, TextList };

// Where a key's value goes.
struct FieldSlot {
    std::string_view key;
    Kind kind;
    void* target;
};

struct SlotCollector {
    std::vector<FieldSlot>& out;
    void operator()(std::string_view k, int& v) { out.push_back({k, Kind::Int, &v}); }
    void operator()(std::string_view k, bool& v) { out.push_back({k, Kind::Bool, &v}); }
    void operator()(std::string_view k, float& v) { out.push_back({k, Kind::Float, &v}); }
    void operator()(std::string_view k, std::string& v) { out.push_back({k, Kind::Text, &v}); }
    void operator()(std::string_view k, std::vector<std::string>& v) { out.push_back({k, Kind::TextList, &v}); }
};

// A number's text as a float, rounded once: through the double it can round
// twice and land on the neighbour of the float that was written.
float ToFloat(double v, std::string_view text) {
    float f = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), f);
    if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return f;
    // Out of the float's range: rounds to its largest value, or to zero and
    // the values below its smallest normal one.
    if (std::fabs(v) > FLT_MAX) return v > 0 ? FLT_MAX : -FLT_MAX;
    return static_cast<float>(v);
}

const char* Expected(Kind k) {
    switch (k) {
        case Kind::Int:
            return "a whole number of 32 bits";
        case Kind::Bool:
            return "true or false";
        case Kind::Float:
            return "a number";
        case Kind::Text:
            return "a text";
        case Kind::TextList:
            return "a list of texts";
    }
    return "";
}

// Fills a document from the events of its text. The first value that does
// not fit its field is recorded and everything after it ignored; the caller
// reads into a scratch document and keeps it only when all went well.
class DocumentReader final : public JsonEvents {
public:
    explicit DocumentReader(JSON& doc) : doc_(doc) { fields_.reserve(48); }

    bool notAnObject() const { return notObject_; }
    const std::string& fieldError() const { return error_; }

    void beginObject() override {
        if (ignoring()) return enterSkipped();
        switch (at_) {
            case At::Start:
                at_ = At::Root;
                return;
            case At::Root:
                if (section_ < 0) return enterSkipped();
                enterSection();
                return;
            case At::Section:
                if (!field_) return enterSkipped();
                return fail(Expected(field_->kind));
            case At::List:
                return fail(Expected(Kind::TextList));
        }
    }
    void endObject() override {
        if (ignoring()) return leaveSkipped();
        at_ = at_ == At::Section ? At::Root : At::Start;
    }
    void beginArray() override {
        if (ignoring()) return enterSkipped();
        switch (at_) {
            case At::Start:
                notObject_ = true;
                return;
            case At::Root:
                if (section_ < 0) return enterSkipped();
                return sectionNotAnObject();
            case At::Section:
                if (!field_) return enterSkipped();
                if (field_->kind != Kind::TextList) return fail(Expected(field_->kind));
                list_.clear();
                at_ = At::List;
                return;
            case At::List:
                return fail(Expected(Kind::TextList));
        }
    }
    void endArray() override {
        if (ignoring()) return leaveSkipped();
        // Only a list field's array gets here.
        *static_cast<std::vector<std::string>*>(field_->target) = std::move(list_);
        list_ = {};
        at_ = At::Section;
    }
    void key(std::string& name) override {
        if (ignoring()) return;
        if (at_ == At::Root)
            findSection(name);
        else
            findField(name);
    }
    void null() override {
        // A null value counts as missing: the field keeps its default.
        if (ignoring()) return;
        if (at_ == At::Start) notObject_ = true;
        if (at_ == At::List) fail(Expected(Kind::TextList));
    }
    void boolean(bool v) override {
        if (Kind* k = scalarTarget()) {
            if (*k == Kind::Bool)
                *static_cast<bool*>(field_->target) = v;
            else
                fail(Expected(*k));
        }
    }
    void integer(std::int64_t v) override {
        if (Kind* k = scalarTarget()) {
            if (*k == Kind::Int && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                *static_cast<int*>(field_->target) = static_cast<int>(v);
            else if (*k == Kind::Float)
                *static_cast<float*>(field_->target) = static_cast<float>(static_cast<double>(v));
            else
                fail(Expected(*k));
        }
    }
    void largeInteger(std::uint64_t v) override {
        // Beyond 64 bits signed: never a whole number of 32 bits.
        if (Kind* k = scalarTarget()) {
            if (*k == Kind::Float)
                *static_cast<float*>(field_->target) = static_cast<float>(static_cast<double>(v));
            else
                fail(Expected(*k));
        }
    }
    void real(double v, std::string_view text) override {
        if (Kind* k = scalarTarget()) {
            if (*k == Kind::Int && std::floor(v) == v && v >= std::numeric_limits<int>::min() &&
                v <= std::numeric_limits<int>::max()) {
                *static_cast<int*>(field_->target) = static_cast<int>(v);
            } else if (*k == Kind::Float) {
                // What would round beyond the largest float is refused rather
                // than turned into infinity; what rounds to it is kept.
                constexpr double kRoundsToInfinity = 0x1p128 - 0x1p103;
                if (std::fabs(v) >= kRoundsToInfinity) return fail("a number within the range of a float");
                *static_cast<float*>(field_->target) = ToFloat(v, text);
            } else {
                fail(Expected(*k));
            }
        }
    }
    void string(std::string& v) override {
        if (ignoring()) return;
        if (at_ == At::List) {
            list_.push_back(std::move(v));
            return;
        }
        if (Kind* k = scalarTarget()) {
            if (*k == Kind::Text)
                *static_cast<std::string*>(field_->target) = std::move(v);
            else
                fail(Expected(*k));
        }
    }

private:
    enum class At { Start, Root, Section, List };

    // Inside a value nobody reads, or after the first fault.
    bool ignoring() const { return skip_ > 0 || failed(); }
    bool failed() const { return notObject_ || !error_.empty(); }
    void enterSkipped() {
        if (!failed()) ++skip_;
    }
    void leaveSkipped() {
        if (skip_ > 0) --skip_;
    }

    // The kind of the field a scalar value goes to; null when the value is
    // ignored (unknown key, skipped, failed) or is itself a fault.
    Kind* scalarTarget() {
        if (ignoring()) return nullptr;
        switch (at_) {
            case At::Start:
                notObject_ = true;
                return nullptr;
            case At::Root:
                if (section_ >= 0) sectionNotAnObject();
                return nullptr;
            case At::Section:
                return field_ ? &field_->kind : nullptr;
            case At::List:
                fail(Expected(Kind::TextList));
                return nullptr;
        }
        return nullptr;
    }

    void findSection(std::string_view name) {
        section_ = -1;
        int i = 0;
        auto match = [&](std::string_view sectionName, auto&) {
            if (section_ < 0 && sectionName == name) {
                section_ = i;
                sectionName_ = sectionName;
            }
            ++i;
        };
        savefields::VisitSections(doc_, match);
    }

    void enterSection() {
        fields_.clear();
        SlotCollector collect{fields_};
        int i = 0;
        auto pick = [&](std::string_view, auto& section) {
            if (i++ == section_) savefields::Visit(section, collect);
        };
        savefields::VisitSections(doc_, pick);
        next_ = 0;
        at_ = At::Section;
    }

    // Files list the keys in declaration order, so the slot after the last
    // match is nearly always the one; otherwise look through all of them.
    void findField(std::string_view name) {
        field_ = nullptr;
        if (next_ < fields_.size() && fields_[next_].key == name) {
            field_ = &fields_[next_++];
            return;
        }
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (fields_[i].key == name) {
                field_ = &fields_[i];
                next_ = i + 1;
                return;
            }
        }
    }

    void fail(const char* expected) {
        if (!failed()) error_ = std::string(sectionName_) + "." + std::string(field_->key) + ": expected " + expected;
    }
    void sectionNotAnObject() {
        if (!failed()) error_ = std::string(sectionName_) + ": expected an object";
    }

    JSON& doc_;
    At at_ = At::Start;
    int skip_ = 0;
    int section_ = -1;
    std::string_view sectionName_;
    std::vector<FieldSlot> fields_;
    size_t next_ = 0;
    FieldSlot* field_ = nullptr;
    std::vector<std::string> list_;
    bool notObject_ = false;
    std::string error_;
};

}  // namespace

std::string JSON::ToJson() const {
    std::string out;
    out.reserve(4096);  // a default document is about 3 KB
    JsonWriter w(out);
    w.beginObject();
    SectionWriter sections{w};
    savefields::VisitSections(*this, sections);
    w.endObject();
    return out;
}

bool JSON::FromJson(const std::string& text, JSON& out, std::string* error) {
    JSON doc;  // defaults (dates of now) for everything the text lacks
    DocumentReader reader(doc);
    std::string syntax;
    if (!ReadJson(text, reader, &syntax)) {
        if (error) *error = "not valid JSON text (" + syntax + ")";
        return false;
    }
    if (reader.notAnObject()) {
        if (error) *error = "the document is not a JSON object";
        return false;
    }
    if (!reader.fieldError().empty()) {
        if (error) *error = reader.fieldError();
        return false;
    }
    // The tamper section's defaults: an install id drawn once, and the code.
    JSONAntiCheat& antiCheat = doc.jsonAntiCheat;
    if (antiCheat.uniqueDeviceId.empty()) {
        antiCheat.uniqueDeviceId = JSONAntiCheat::DrawInstallId();
        doc.installIdDrawnOnRead = true;
    }
    if (antiCheat.antiCheatCode.empty()) antiCheat.antiCheatCode = GetMD5Hash(AntiCheatText(doc));
    out = std::move(doc);
    return true;
}

}  // namespace vex
