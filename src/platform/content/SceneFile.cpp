/*
 * Turns JSON text into Data trees and Data trees into game objects, for whole scenes and for
 * single prefabs. A scene build starts with open() or openText(), which fill the document, goes on
 * with buildSome() until `next` reaches `total`, and ends with resolve(). While objects are built,
 * references to other objects are only recorded as fixups, because their targets may come later in
 * the text; resolve() then binds them. The first fault sets `failed` and `error` in the
 * SceneBuild, and discard() removes the roots made so far. Prefabs::Instantiate runs the same
 * steps for one prefab, and parsed prefab trees stay in a process-wide cache until ReleaseCache.
 */
#include "platform/content/SceneFile.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_map>

#include "platform/codec/JsonReader.h"
#include "platform/content/ContentLimits.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace vex {
namespace {

/* [SECTION] JSON <-> Data */

// Builds the value tree straight from the reader's events (no JSON tree in
// between). A key given twice in one object keeps its first place and takes
// the last value. The members of an open container gather in a list kept per
// depth (its room stays for the next container at that depth); a closed one is
// moved into a list of its exact size, so each container costs one allocation
// for its members instead of a list grown by doubling.
class DataBuilder : public JsonEvents {
public:
    // Set when a value arrives with no container open, so it is complete only after the reader has
    // returned true.
    Data result;

    void beginObject() override { open(true); }
    void beginArray() override { open(false); }
    // The depth drops before put() is called, so the finished object lands in the enclosing
    // container, or in `result` at the top. The index must be emptied with the members: put()
    // fills it only when it is empty, and old entries would point at places in the previous object
    // of this depth.
    void endObject() override {
        Frame& f = frames_[--depth_];
        Data::Object members;
        members.reserve(f.object.size());
        for (auto& m : f.object) members.emplace_back(std::move(m));
        f.object.clear();
        f.index.clear();
        put(Data(std::move(members)));
    }
    void endArray() override {
        Frame& f = frames_[--depth_];
        Data::Array items;
        items.reserve(f.array.size());
        for (auto& v : f.array) items.push_back(std::move(v));
        f.array.clear();
        put(Data(std::move(items)));
    }
    // The key waits in its own object's frame, so the keys inside a nested container cannot
    // overwrite it before that container closes and is put under it.
    void key(std::string& name) override { frames_[depth_ - 1].key = std::move(name); }
    void null() override { put(Data()); }
    void boolean(bool v) override { put(Data(v)); }
    void integer(std::int64_t v) override { put(Data(v)); }
    // The bits are kept in a signed value: 18446744073709551615 is stored as -1.
    void largeInteger(std::uint64_t v) override { put(Data(static_cast<int64_t>(v))); }
    void real(double v, std::string_view) override { put(Data(v)); }
    void string(std::string& v) override { put(Data(std::move(v))); }

private:
    struct Frame {
        bool isObject = false;
        Data::Object object;
        Data::Array array;
        std::string key;
        std::unordered_map<std::string, std::size_t> index;  // keys of a large object
    };
    void open(bool object) {
        // A frame is added only when the text goes deeper than it has so far; otherwise the frame
        // left by an earlier container at this depth is used again, emptied by its end event.
        if (depth_ == frames_.size()) frames_.emplace_back();
        frames_[depth_++].isObject = object;
    }
    void put(Data&& value) {
        if (depth_ == 0) {
            result = std::move(value);
            return;
        }
        Frame& f = frames_[depth_ - 1];
        if (!f.isObject) {
            f.array.push_back(std::move(value));
            return;
        }
        // A repeated key: a look along a small object, an index for a large one.
        constexpr std::size_t kScanned = 32;
        // With {"a":1,"b":2,"a":3} the third value finds "a" at place 0 and replaces 1, so the
        // result is a=3, b=2 in that order.
        if (f.object.size() < kScanned) {
            for (auto& [k, v] : f.object)
                if (k == f.key) {
                    v = std::move(value);
                    return;
                }
        } else {
            // Reached first with 32 members present: these are indexed in one go, and from then on
            // each new key adds itself below.
            if (f.index.empty())
                for (std::size_t i = 0; i < f.object.size(); ++i) f.index.emplace(f.object[i].first, i);
            if (auto it = f.index.find(f.key); it != f.index.end()) {
                f.object[it->second].second = std::move(value);
                return;
            }
            // Must come before the append: the key is still whole here, and the current size is
            // the place the new member is about to take.
            f.index.emplace(f.key, f.object.size());
        }
        f.object.emplace_back(std::move(f.key), std::move(value));
    }
    std::vector<Frame> frames_;  // frames_[0, depth_) are open
    std::size_t depth_ = 0;
};

// Recurses once per nesting level. The ordered JSON type keeps the members in the order of the
// Data object, and whole numbers stay apart from doubles, so 2 and 2.0 are written differently.
// What matches none of the tests is taken as an object.
nlohmann::ordered_json toJson(const Data& d) {
    if (d.isNull()) return nullptr;
    if (d.isBool()) return d.asBool();
    if (d.isInt()) return d.asInt();
    if (d.isDouble()) return d.asDouble();
    if (d.isString()) return d.asString();
    if (d.isArray()) {
        auto a = nlohmann::ordered_json::array();
        for (auto& e : d.asArray()) a.push_back(toJson(e));
        return a;
    }
    auto o = nlohmann::ordered_json::object();
    for (auto& [k, v] : d.asObject()) o[k] = toJson(v);
    return o;
}

/* [SECTION] prefab cache */

struct PrefabCache {
    // A map of nodes on purpose of address: loadPrefab hands out pointers to these trees, and they
    // stay valid while nested prefabs add further entries during a build. Only clearing the map
    // ends them.
    std::map<std::string, Data> parsed;
};
PrefabCache& prefabCache() {
    // Never destroyed: freeing every parsed prefab's tree at exit is work for nothing (the
    // process's memory goes back whole); ReleaseCache frees them when asked.
    static PrefabCache& c = *new PrefabCache;
    return c;
}

std::string prefabPath(const std::string& name) {
    return Files::Join(Files::Join(Files::AssetsDir(), "prefabs"), name + ".json");
}

// On success `out` points into the cache, which keeps ownership. Only a tree that parsed and is an
// object gets cached, so after a failure the next call reads the file again.
bool loadPrefab(const std::string& name, const Data*& out, std::string& error) {
    auto& cache = prefabCache().parsed;
    if (auto it = cache.find(name); it != cache.end()) {
        out = &it->second;
        return true;
    }
    const std::string path = prefabPath(name);
    std::string why;
    bool missing = false;
    auto text = Files::ReadGuarded(path, Files::kMaxContentBytes, &why, &missing);
    if (!text) {
        error = path + ": prefab '" + name + "' " + (missing ? "not found" : "cannot be read: " + why);
        return false;
    }
    Data d;
    if (!ParseJson(*text, path, d, error)) return false;
    if (!d.isObject()) {
        error = path + ": a prefab file holds one object";
        return false;
    }
    out = &(cache[name] = std::move(d));
    return true;
}

}  // namespace

// `out` is assigned only after a reader has succeeded, so a failed parse leaves it as it was. The
// quick attempt has a builder of its own because it may stop halfway with some values already
// delivered; the full reader needs an empty one.
bool ParseJson(const std::string& text, const std::string& fileName, Data& out, std::string& error) {
    {
        // Most content has no \u escapes: the quick reader, which keeps to the nesting limit
        // itself; else the nesting check and the full reader from the start.
        DataBuilder quick;
        if (ReadJsonWithoutEscapes(text, quick, kMaxContentDepth)) {
            out = std::move(quick.result);
            return true;
        }
    }
    // Refused before the full reader: the value tree is built and freed recursively.
    if (std::size_t at = JsonNestingTooDeep(text); at != std::string::npos) {
        error = fileName + ":" + LineAndColumn(text, at) + ": nested deeper than " + std::to_string(kMaxContentDepth) +
                " levels";
        return false;
    }
    DataBuilder builder;
    std::string fault;
    if (!ReadJson(text, builder, &fault)) {
        // "at line 3, column 7: syntax error ..." from the reader; the place leads the message.
        std::size_t line = 0, column = 0;
        if (std::sscanf(fault.c_str(), "at line %zu, column %zu", &line, &column) == 2)
            error = fileName + ":" + std::to_string(line) + ":" + std::to_string(column) +
                    ": malformed JSON (parse error " + fault + ")";
        else
            error = fileName + ": malformed JSON (" + fault + ")";
        return false;
    }
    out = std::move(builder.result);
    return true;
}

// The pretty form indents by two spaces, the other is one line without spaces. Texts in the tree
// have to be valid UTF-8, as dump() throws on others with its default error handling.
std::string ToJson(const Data& d, bool pretty) { return pretty ? toJson(d).dump(2) : toJson(d).dump(); }

// The match is exact, including case and spaces. Unknown names give -1, which applyHeader relies
// on to tell them from layer 0.
int LayerFromName(const std::string& name) {
    static const std::map<std::string, int> layers = {
        {"Default", 0},    {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},  {"UI", 5},
        {"Characters", 8}, {"Ragdoll", 9},       {"Triggers", 10},      {"Vision", 11}};
    auto it = layers.find(name);
    return it == layers.end() ? -1 : it->second;
}

// Position in the table is the layer number, so it has to agree with the map in LayerFromName, and
// the bound 12 with its length. A number outside the table is returned as digits: 12 gives "12".
std::string LayerName(int layer) {
    static const char* names[] = {"Default", "TransparentFX", "Ignore Raycast", "",         "Water", "UI", "",
                                  "",        "Characters",    "Ragdoll",        "Triggers", "Vision"};
    if (layer >= 0 && layer < 12) return names[layer];
    return std::to_string(layer);
}

/* [SECTION] building */

struct SceneBuild::Fixup {
    GameObject* scope;      // prefab instance root the path is relative to, or null
    std::string scopeName;  // the root's name as the prefab file writes it
    std::string path;
    // For the reference codecs this holds the address of the field to fill, so the component, and
    // any list the field sits in, must not move or go away before resolve() has run.
    LoadContext::Apply apply;
    std::string where;  // "object 'A/B' component 'Text' field 'x'"
};

namespace {

class BuildContext : public LoadContext {
public:
    BuildContext(SceneBuild& b, GameObject* scope) : build(b), scope_(scope) {}
    // Records the reference instead of searching for it. The place text is made now, because the
    // pointers set by at() hold only for the current field and build.file changes when a prefab
    // begins or ends.
    void resolveObject(const std::string& path, Apply apply) override {
        build.fixups.push_back(std::make_shared<SceneBuild::Fixup>(SceneBuild::Fixup{
            scope_, scope_ ? scope_->name() : std::string(), path, std::move(apply), where(build.file + ": ")}));
    }
    // The field being read, named only when a message needs it.
    void at(const std::string& objPath, const Component& c, const std::string& key) {
        // Addresses are kept, not copies, so this costs nothing for the many fields that load
        // without trouble; the three objects must live until the next call or the last use of
        // where().
        objPath_ = &objPath;
        component_ = &c;
        key_ = &key;
    }
    // "<lead>object 'A/B' component 'Text' field 'x'", made in one piece.
    std::string where(std::string lead = {}) const {
        // A context that was never given a field, as in readVec, has only the lead to offer.
        if (!component_) return lead;
        const std::string& type = component_->typeName();
        // The fixed words come to 31 characters, so 36 leaves room for the whole text in one
        // allocation.
        lead.reserve(lead.size() + objPath_->size() + type.size() + key_->size() + 36);
        lead.append("object '").append(*objPath_).append("' component '").append(type);
        lead.append("' field '").append(*key_).append("'");
        return lead;
    }
    SceneBuild& build;

private:
    GameObject* scope_;
    const std::string* objPath_ = nullptr;
    const Component* component_ = nullptr;
    const std::string* key_ = nullptr;
};

// Whether a key is one of those a kind of entry knows.
bool oneOf(const std::string& key, std::initializer_list<std::string_view> known) {
    for (std::string_view k : known)
        if (key == k) return true;
    return false;
}

// Builds entries by recursion. Each step that goes wrong calls fail() and returns false or null,
// and the callers pass that up without another message, so the text names the innermost fault.
// What was already built stays until SceneBuild::discard.
struct Builder {
    Engine& engine;
    SceneBuild& build;
    std::vector<std::string> prefabStack;  // cycle guard
    int depth = 0;                         // of the object hierarchy, prefab instances included

    // The file named is the one being built at this moment, which inside a prefab is the prefab's
    // own file.
    bool fail(const std::string& where, const std::string& what) {
        build.error = build.file + ": " + where + ": " + what;
        build.failed = true;
        return false;
    }

    static std::string pathOf(const std::string& parentPath, const std::string& name) {
        return parentPath.empty() ? name : parentPath + "/" + name;
    }

    // What a header's message names: "object 'A/B'", "prefab instance 'A'", "override of 'A/C'".
    struct Where {
        const char* kind;
        // A reference, so a Where must not outlive its path; it is made for the length of one
        // call. The text is put together only when a message needs it.
        const std::string& path;
        operator std::string() const { return std::string(kind) + " '" + path + "'"; }
    };

    // A missing key is a success that leaves `out` alone. The context carries the error text back
    // from LoadFloats, which writes three floats starting at x.
    bool readVec(const Data& d, const char* key, Vector3& out, const Where& where) {
        const Data* v = d.find(key);
        if (!v) return true;
        BuildContext ctx(build, nullptr);
        if (!LoadFloats(*v, &out.x, 3, ctx)) return fail(where, std::string("'") + key + "': " + ctx.error);
        return true;
    }

    // Applies name/tag/layer/active/pose keys common to objects and prefab instances.
    bool applyHeader(GameObject& o, const Data& d, const Where& where) {
        // Keys that are absent leave the object as it is. This lets the same method set up a new
        // object, then lay an instance's header over the prefab's values, then an override over
        // both.
        if (const Data* n = d.find("name")) {
            if (!n->isString()) return fail(where, "'name' must be text");
            o.setName(n->asString());
        }
        if (const Data* t = d.find("tag")) {
            if (!t->isString()) return fail(where, "'tag' must be text");
            o.setTag(t->asString());
        }
        // A whole number is taken as the layer itself; a name goes through LayerFromName, so
        // "Water" gives 4 and an unknown name ends in the error.
        if (const Data* l = d.find("layer")) {
            if (l->isInt())
                o.setLayer(static_cast<int>(l->asInt()));
            else if (l->isString() && LayerFromName(l->asString()) >= 0)
                o.setLayer(LayerFromName(l->asString()));
            else
                return fail(where, "unknown layer " + l->describe());
        }
        if (const Data* a = d.find("active")) {
            if (!a->isBool()) return fail(where, "'active' must be true or false");
            o.SetActive(a->asBool());
        }
        // Only the pose keys given change the pose (each is read whole: three numbers).
        Vector3 p, r, s;
        // Presence is asked separately because readVec returns true both for a missing key and for
        // a good one, and setting an absent key would reset the pose to the vector's initial
        // value.
        const bool hasPos = d.find("position") != nullptr, hasRot = d.find("rotation") != nullptr,
                   hasScale = d.find("scale") != nullptr;
        // All three are read before any is applied, so a bad scale does not leave a half-changed
        // pose.
        if (!readVec(d, "position", p, where) || !readVec(d, "rotation", r, where) || !readVec(d, "scale", s, where))
            return false;
        if (hasPos) o.transform().setLocalPosition(p);
        if (hasRot) o.transform().setLocalEulerAngles(r);
        if (hasScale) o.transform().setLocalScale(s);
        return true;
    }

    // Loads the fields in the order written and stops at the first that fails; those before it
    // keep their new values. `scope` goes into each reference recorded on the way: null means the
    // enclosing file decides later, in buildScoped.
    bool applyFields(Component& c, const Data& fields, const std::string& objPath, GameObject* scope) {
        if (!fields.isObject())
            return fail("object '" + objPath + "' component '" + c.typeName() + "'", "'fields' must be an object");
        BuildContext ctx(build, scope);
        for (auto& [key, value] : fields.asObject()) {
            // Has to precede the load, since both the error messages and any reference recorded by
            // the load take their place from it.
            ctx.at(objPath, c, key);
            const FieldInfo* f = c.type()->findField(key);
            if (!f) {
                std::string known;
                for (auto* k : c.type()->allFields()) known += (known.empty() ? "" : ", ") + k->name;
                return fail(ctx.where(), "unknown field (known: " + (known.empty() ? "none" : known) + ")");
            }
            if (!f->load(c, value, ctx)) return fail(ctx.where(), ctx.error);
        }
        return true;
    }

    bool addComponents(GameObject& o, const Data& list, const std::string& objPath, GameObject* scope) {
        if (!list.isArray()) return fail("object '" + objPath + "'", "'components' must be a list");
        for (auto& entry : list.asArray()) {
            const Data* type = entry.find("type");
            if (!type || !type->isString()) return fail("object '" + objPath + "'", "a component needs a text 'type'");
            const TypeInfo* info = TypeRegistry::Find(type->asString());
            if (!info) return fail("object '" + objPath + "'", "unknown component '" + type->asString() + "'");
            // The keys are checked before AddComponent, so an entry with a misspelt key creates no
            // component.
            for (auto& [k, _] : entry.asObject())
                if (!oneOf(k, {"type", "fields", "enabled"}))
                    return fail("object '" + objPath + "' component '" + type->asString() + "'",
                                "unknown key '" + k + "'");
            Component* c = o.AddComponent(*info);
            if (!c) return fail("object '" + objPath + "'", "component '" + type->asString() + "' cannot be created");
            if (const Data* en = entry.find("enabled")) c->setEnabled(en->asBool());
            if (const Data* fields = entry.find("fields"))
                if (!applyFields(*c, *fields, objPath, scope)) return false;
        }
        return true;
    }

    // The guard counts this level until the method returns, and level 65 is refused. A prefab
    // instance below the top takes two levels while its prefab is built: one for its entry, one
    // for the prefab's root, which comes through here again.
    GameObject* buildEntry(const Data& d, Transform* parent, const std::string& parentPath, GameObject* scope) {
        DepthGuard guard(depth);
        if (guard.exceeded()) {
            fail("under '" + (parentPath.empty() ? std::string("<scene>") : parentPath) + "'",
                 "objects nested deeper than " + std::to_string(kMaxContentDepth) + " levels");
            return nullptr;
        }
        if (!d.isObject()) {
            fail("under '" + (parentPath.empty() ? std::string("<scene>") : parentPath) + "'",
                 "an object entry must be a JSON object");
            return nullptr;
        }
        // Branches off before the key check below, because an instance knows other keys: it may
        // have "overrides" but not "components".
        if (d.find("prefab")) return buildPrefabInstance(d, parent, parentPath);
        const Data* n = d.find("name");
        // A name that is not text gets the default here only for the moment; applyHeader then
        // refuses it with a message.
        const std::string name = n && n->isString() ? n->asString() : "GameObject";
        const std::string objPath = pathOf(parentPath, name);
        for (auto& [k, _] : d.asObject()) {
            if (!oneOf(k,
                       {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"})) {
                fail("object '" + objPath + "'", "unknown key '" + k + "'");
                return nullptr;
            }
        }
        GameObject* o = engine.CreateDetached(name, parent);
        // Only objects without a parent are listed. The list also serves resolve(), which searches
        // the roots in the order they were built.
        if (!parent) build.roots.push_back(o);  // so a failure can discard it
        if (!applyHeader(*o, d, Where{"object", objPath})) return nullptr;
        if (const Data* comps = d.find("components"))
            if (!addComponents(*o, *comps, objPath, scope)) return nullptr;
        if (const Data* children = d.find("children")) {
            if (!children->isArray()) {
                fail("object '" + objPath + "'", "'children' must be a list");
                return nullptr;
            }
            for (auto& c : children->asArray())
                if (!buildEntry(c, &o->transform(), objPath, scope)) return nullptr;
        }
        return o;
    }

    // Works from the inside out: the prefab's own content first, then the instance's header, its
    // overrides, and last its extra children. Each later step can thus change or extend what the
    // earlier ones made.
    GameObject* buildPrefabInstance(const Data& d, Transform* parent, const std::string& parentPath) {
        const Data* pref = d.find("prefab");
        const std::string where =
            "prefab instance under '" + (parentPath.empty() ? std::string("<scene>") : parentPath) + "'";
        if (!pref->isString()) {
            fail(where, "'prefab' must be a prefab name");
            return nullptr;
        }
        const std::string name = pref->asString();
        // The stack holds the prefabs whose content is being built right now, so A holding B
        // holding A is refused, while two instances of A side by side are fine.
        for (auto& p : prefabStack)
            if (p == name) {
                fail(where, "prefab '" + name + "' contains itself");
                return nullptr;
            }
        const Data* prefab = nullptr;
        std::string err;
        if (!loadPrefab(name, prefab, err)) {
            fail(where, err);
            return nullptr;
        }
        for (auto& [k, _] : d.asObject())
            if (!oneOf(k, {"prefab", "name", "tag", "layer", "active", "position", "rotation", "scale", "overrides",
                           "children"})) {
                fail(where, "unknown key '" + k + "'");
                return nullptr;
            }
        prefabStack.push_back(name);
        // Messages and recorded references inside the prefab must name its file. The old name
        // returns before the header and overrides are read, since those are written in the outer
        // file.
        const std::string savedFile = build.file;
        build.file = prefabPath(name);
        // The prefab's own references resolve inside the instance: build it with itself as scope.
        GameObject* root = buildScoped(*prefab, parent, parentPath);
        build.file = savedFile;
        prefabStack.pop_back();
        if (!root) return nullptr;
        // The instance's own name if it gives one, else the name from the prefab's root; the
        // header is applied afterwards, so the root still has its old name here.
        const std::string instPath = pathOf(
            parentPath, d.find("name") && d.find("name")->isString() ? d.find("name")->asString() : root->name());
        if (!applyHeader(*root, d, Where{"prefab instance", instPath})) return nullptr;
        if (const Data* ov = d.find("overrides"))
            if (!applyOverrides(*root, *ov, instPath)) return nullptr;
        // These children belong to the outer file, hence the null scope: if that file is a prefab
        // too, its buildScoped fills the scope in later. The prefab is off the stack by now, so a
        // child may be another instance of it.
        if (const Data* children = d.find("children")) {
            if (!children->isArray()) {
                fail("prefab instance '" + instPath + "'", "'children' must be a list");
                return nullptr;
            }
            for (auto& c : children->asArray())
                if (!buildEntry(c, &root->transform(), instPath, nullptr)) return nullptr;
        }
        return root;
    }

    GameObject* buildScoped(const Data& d, Transform* parent, const std::string& parentPath) {
        // Create the root first so the scope pointer exists for its own fields.
        GameObject* placeholderScope = nullptr;
        const size_t firstFixup = build.fixups.size();
        GameObject* root = buildEntry(d, parent, parentPath, nullptr);
        if (!root) return nullptr;
        placeholderScope = root;
        // Only the references added by this build are visited, and those with a scope are left
        // alone: they belong to a nested instance, which has finished first. With 10 fixups before
        // and 15 after, entries 10 to 14 are looked at.
        for (size_t i = firstFixup; i < build.fixups.size(); ++i)
            if (!build.fixups[i]->scope) {
                build.fixups[i]->scope = placeholderScope;
                // Taken before the instance's header can rename the root. If the file calls it
                // "Enemy" and the instance "Boss", the path "Enemy/Gun" in the prefab still
                // matches.
                build.fixups[i]->scopeName = placeholderScope->name();
            }
        return root;
    }

    // Overrides: [{"path": "Canvas/Text", "active": false, "components": [...], "fields": {"Text": {...}}}]
    bool applyOverrides(GameObject& root, const Data& list, const std::string& instPath) {
        if (!list.isArray()) return fail("prefab instance '" + instPath + "'", "'overrides' must be a list");
        // Overrides run in list order on the live tree, so a path is looked up after the earlier
        // ones have taken effect: an object renamed by one is found by its new name in the next.
        for (auto& ov : list.asArray()) {
            const Data* path = ov.find("path");
            GameObject* target = &root;
            if (path && path->isString() && !path->asString().empty() && path->asString() != ".") {
                Transform* t = root.transform().Find(path->asString());
                if (!t)
                    return fail("prefab instance '" + instPath + "'",
                                "override path '" + path->asString() + "' not found");
                target = &t->gameObject();
            }
            const std::string targetPath = ObjectPathDetached(*target);
            for (auto& [k, _] : ov.asObject())
                if (!oneOf(k, {"path", "active", "name", "tag", "layer", "position", "rotation", "scale", "fields",
                               "components", "children"}))
                    return fail("override of '" + targetPath + "'", "unknown key '" + k + "'");
            if (!applyHeader(*target, ov, Where{"override of", targetPath})) return false;
            // Added before "fields" is read, so one override can add a component and then set its
            // fields by name.
            if (const Data* comps = ov.find("components"))
                if (!addComponents(*target, *comps, targetPath, &root)) return false;
            if (const Data* fields = ov.find("fields")) {
                if (!fields->isObject())
                    return fail("override of '" + targetPath + "'", "'fields' must map component names to fields");
                for (auto& [compName, values] : fields->asObject()) {
                    Component* c = target->GetComponent(compName);
                    if (!c)
                        return fail("override of '" + targetPath + "'", "no component '" + compName + "' to override");
                    // With the instance's root as scope, a reference in an override is looked for
                    // inside the instance first, although it is written in the outer file.
                    if (!applyFields(*c, values, targetPath, &root)) return false;
                }
            }
            // Objects added under an object inside the instance, after its own children.
            if (const Data* children = ov.find("children")) {
                if (!children->isArray()) return fail("override of '" + targetPath + "'", "'children' must be a list");
                for (auto& c : children->asArray())
                    if (!buildEntry(c, &target->transform(), targetPath, nullptr)) return false;
            }
        }
        return true;
    }

    static std::string ObjectPathDetached(const GameObject& o) { return ObjectPath(o); }
};

// The objects under a root by name (the root left out), each name to its first object in the
// order Transform::Find searches (depth first, parents before children, children in order): a
// reference by name is one look-up instead of a walk of the root's tree. Made for a root when
// first asked, for one resolve, while the built objects do not change.
class NameIndex {
public:
    // The index of a root is filled only on the first question about it. Its keys are views of the
    // objects' names, so no object may be renamed or destroyed while the index is in use.
    GameObject* find(GameObject& root, std::string_view name) {
        auto [at, made] = byRoot_.try_emplace(&root);
        if (made) fill(at->second, root.transform());
        auto it = at->second.find(name);
        return it == at->second.end() ? nullptr : it->second;
    }

private:
    using Names = std::unordered_map<std::string_view, GameObject*>;
    static void fill(Names& names, const Transform& t) {
        for (Transform* c : t.children()) {
            // The first object of a name stays, since try_emplace ignores later ones; entering a
            // child before its own children gives the parents-first order.
            names.try_emplace(c->gameObject().name(), &c->gameObject());
            fill(names, *c);
        }
    }
    std::unordered_map<const GameObject*, Names> byRoot_;
};

// With a root "Canvas": "Canvas" and "." give the root, "Canvas/Text" a direct child "Text" or
// else any descendant of that name, "Canvas/Panel/Text" and "Panel/Text" go to Transform::Find,
// and "Text" to the index. Once the first part matches the root, the answer is final, even when it
// is null.
GameObject* findFrom(GameObject& root, const std::string& path, NameIndex& names, const std::string& rootName = {}) {
    if (path == ".") return &root;
    const size_t slash = path.find('/');
    const std::string_view first = std::string_view(path).substr(0, slash);
    if (first == root.name() || (!rootName.empty() && first == rootName)) {
        if (slash == std::string::npos) return &root;
        const std::string rest = path.substr(slash + 1);
        if (rest.find('/') == std::string::npos) {
            // single name after the root: a direct child first, else any descendant
            if (Transform* c = root.transform().FindChild(rest)) return &c->gameObject();
            return names.find(root, rest);
        }
        Transform* t = root.transform().Find(rest);
        return t ? &t->gameObject() : nullptr;
    }
    if (slash == std::string::npos) return names.find(root, path);
    if (Transform* t = root.transform().Find(path)) return &t->gameObject();
    return nullptr;
}

}  // namespace

bool SceneBuild::open(Engine& engine, const std::string& path) {
    std::string why;
    auto text = Files::Read(path, &why);
    if (!text) {
        file = path;
        error = path + ": cannot read the file: " + why;
        failed = true;
        return false;
    }
    return openText(engine, *text, path);
}

// Parses and checks the outline only; no object is made, so a failure here leaves nothing to
// discard. The document is kept because buildSome() reads its entries from it.
bool SceneBuild::openText(Engine&, const std::string& text, const std::string& path) {
    file = path;
    if (!ParseJson(text, path, document, error)) {
        failed = true;
        return false;
    }
    const Data* objects = document.find("objects");
    if (!document.isObject() || !objects || !objects->isArray()) {
        error = path + ": a scene file is an object with a list 'objects'";
        failed = true;
        return false;
    }
    for (auto& [k, _] : document.asObject())
        if (k != "objects" && k != "scene" && k != "comment") {
            error = path + ": unknown key '" + k + "'";
            failed = true;
            return false;
        }
    total = objects->asArray().size();
    return true;
}

// Needs a successful openText() first. Builds at most `count` top-level entries and goes on from
// `next` in the following call: 10 entries with a count of 4 take calls of 4, 4 and 2. True means
// no fault, not that all is built; for that, compare `next` with `total`.
bool SceneBuild::buildSome(Engine& engine, size_t count) {
    if (failed) return false;
    const auto& objects = document.find("objects")->asArray();
    // A fresh builder for each call is enough, as every top-level entry starts at depth 0 with no
    // prefab open.
    Builder b{engine, *this, {}};
    for (size_t i = 0; i < count && next < total; ++i, ++next) {
        GameObject* root = objects[next].find("prefab") ? b.buildPrefabInstance(objects[next], nullptr, "")
                                                        : b.buildEntry(objects[next], nullptr, "", nullptr);
        if (!root) {
            failed = true;
            return false;
        }
    }
    return true;
}

// To be called when all entries are built, since a reference may point forward to any of them. The
// first hit wins: the scope, then the roots in order, then the engine's two searches. It stops at
// the first reference that is not found or does not fit.
bool SceneBuild::resolve(Engine& engine) {
    NameIndex names;
    for (auto& f : fixups) {
        GameObject* found = nullptr;
        // The scope comes first so that two instances of one prefab each bind to their own parts
        // and not to the first match in the scene.
        if (f->scope) found = findFrom(*f->scope, f->path, names, f->scopeName);
        for (size_t i = 0; !found && i < roots.size(); ++i) found = findFrom(*roots[i], f->path, names);
        if (!found) found = engine.Find(f->path);
        if (!found) found = engine.FindAny(f->path);
        if (!found) {
            error = f->where + ": reference '" + f->path + "' not found";
            failed = true;
            return false;
        }
        std::string err;
        // An object can be found and still be refused, for example when it lacks the component the
        // field refers to.
        if (!f->apply(*found, err)) {
            error = f->where + ": " + err;
            failed = true;
            return false;
        }
    }
    fixups.clear();
    return true;
}

// Emptying the list makes a second call harmless. The recorded fixups may still point at destroyed
// objects, so resolve() must not follow this.
void SceneBuild::discard(Engine& engine) {
    for (GameObject* r : roots) engine.DestroyImmediate(r);
    roots.clear();
}

// Returns null on failure, with the message logged and copied to `errorOut` when one is given. The
// object gets the given position and rotation in place of the prefab's, while the scale stays as
// built.
GameObject* Prefabs::Instantiate(Engine& engine, const std::string& name, const Vector3& position,
                                 const Quaternion& rotation, Transform* parent, std::string* errorOut) {
    SceneBuild build;
    build.file = prefabPath(name);
    // An entry as a scene would write it, with just the prefab's name, so the build takes the same
    // path as for an instance in a scene file.
    Data instance(Data::Object{{"prefab", Data(name)}});
    Builder b{engine, build, {}};
    GameObject* root = b.buildPrefabInstance(instance, parent, parent ? ObjectPath(parent->gameObject()) : "");
    if (!root || !build.resolve(engine)) {
        Log::Line(LogTag::Content, build.error);
        if (errorOut) *errorOut = build.error;
        build.discard(engine);
        return nullptr;
    }
    // The suffix waits until the references are resolved, so paths are matched against the names
    // in the file.
    root->setName(root->name() + "(Clone)");
    // Without a parent the local pose is the world pose, so the arguments mean the same in both
    // branches.
    if (parent) {
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    } else {
        root->transform().setLocalPosition(position);
        root->transform().setLocalRotation(rotation);
    }
    // Activation comes last, so whatever it sets going finds the references bound and the pose in
    // place.
    engine.ActivateBuilt({root});
    return root;
}

// Asks for the file only: it may still fail to parse, and the cache is not consulted.
bool Prefabs::Exists(const std::string& name) { return Files::Exists(prefabPath(name)); }

// Not to be called during a build, which reads from the cached trees through pointers. The next
// use of a prefab reads its file again and so picks up changes.
void Prefabs::ReleaseCache() { prefabCache().parsed.clear(); }

}  // namespace vex
