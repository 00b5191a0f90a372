// Parsing and caching of animator controller assets.
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/content/ContentReader.h"
#include "platform/content/SceneFile.h"
#include "platform/core/Files.h"

namespace vex {

// Turns an animator controller document into index-based tables and shares the finished result by
// name. AnimatorControllers::Load looks in the cache first; on a miss it reads the JSON and hands
// it to FromData, which clears the output and runs Parser over it. Parser replaces parameter and
// state names by indexes, so it reads parameters first, then states, and after them the default
// state, transitions and overlays that refer back. The first error ends the parse, and only a
// controller that loaded without error enters the cache, which a mutex guards. The field codec
// fills a scene field through Load and saves just the name.
int AnimatorController::parameterIndex(const std::string& n) const {
    auto it = paramIndex_.find(n);
    return it == paramIndex_.end() ? -1 : it->second;
}

// Finds only states already added to the index, which is why run looks up state names after its
// loop over the states has ended.
int AnimatorController::stateIndex(const std::string& n) const {
    auto it = stateIndex_.find(n);
    return it == stateIndex_.end() ? -1 : it->second;
}

namespace {

// Writes straight into the caller's controller while it reads, so after a failed parse `out` can
// hold the parameters and states read up to that point. The helpers look names up in the same
// half-built object.
struct Parser : ContentReader {
    AnimatorController& out;

    // Resolves a parameter name to its position in out.parameters. On success the index is valid
    // for that vector, so callers use it as a subscript without another check; on an unknown name
    // `index` is left at -1.
    bool param(const Data* d, int& index, const std::string& where) {
        if (!d || !d->isString()) return fail(where, "'param' must name a parameter");
        index = out.parameterIndex(d->asString());
        if (index < 0) return fail(where, "unknown parameter '" + d->asString() + "'");
        return true;
    }
    // Reads one root-motion speed, given either as a plain number or as an object. An absent key
    // succeeds and leaves the term inactive, with no parameter and a constant of 0.
    bool term(const Data& state, const char* key, RootMotionTerm& t, const std::string& where) {
        const Data* d = state.find(key);
        if (!d) return true;
        const std::string w = where + " rootMotion." + key;
        if (d->isNumber()) {
            // A plain number is a fixed speed: 2.5 gives constant 2.5 with param still -1, so no
            // parameter is involved.
            t.constant = static_cast<float>(d->asDouble());
            return true;
        }
        if (!d->isObject()) return fail(w, "expected a number or {\"param\", \"scale\", \"constant\"}");
        if (!keys(*d, {"param", "scale", "constant"}, w)) return false;
        if (d->find("param")) {
            if (!param(d->find("param"), t.param, w)) return false;
            if (out.parameters[static_cast<size_t>(t.param)].type != AnimatorParameterType::Float &&
                out.parameters[static_cast<size_t>(t.param)].type != AnimatorParameterType::Int)
                return fail(w, "root motion reads a float or int parameter");
            // The struct's own scale is 0, which would cancel the parameter. Setting 1 before the
            // optional "scale" is read makes {"param": "Forward"} mean the parameter's value
            // itself.
            t.scale = 1.0f;
        }
        return number(*d, "scale", t.scale, w) && number(*d, "constant", t.constant, w);
    }

    // Reads the sections in order of dependency, not in the order they stand in the document.
    // States name parameters, and transitions and overlays name both, so moving a section ahead of
    // what it refers to would make valid names look unknown.
    bool run(const Data& d) {
        if (!d.isObject()) return fail("<controller>", "a controller is a JSON object");
        if (!keys(d, {"parameters", "defaultState", "states", "transitions", "clips", "overlays"}, "<controller>"))
            return false;
        if (const Data* c = d.find("clips")) {
            if (!c->isString()) return fail("clips", "must name a clip file");
            out.clips = c->asString();
        }

        if (const Data* ps = d.find("parameters")) {
            if (!ps->isArray()) return fail("parameters", "must be a list");
            for (size_t i = 0; i < ps->asArray().size(); ++i) {
                const Data& p = ps->asArray()[i];
                const std::string where = "parameter " + std::to_string(i);
                if (!p.isObject()) return fail(where, "must be an object");
                if (!keys(p, {"name", "type", "default"}, where)) return false;
                const Data* n = p.find("name");
                const Data* t = p.find("type");
                if (!n || !n->isString() || n->asString().empty()) return fail(where, "needs a text 'name'");
                if (!t || !t->isString()) return fail(where, "needs a 'type' (float, int, bool, trigger)");
                AnimatorParameterDef def;
                def.name = n->asString();
                const std::string& ty = t->asString();
                if (ty == "float")
                    def.type = AnimatorParameterType::Float;
                else if (ty == "int")
                    def.type = AnimatorParameterType::Int;
                else if (ty == "bool")
                    def.type = AnimatorParameterType::Bool;
                else if (ty == "trigger")
                    def.type = AnimatorParameterType::Trigger;
                else
                    return fail(where + " '" + def.name + "'", "unknown type '" + ty + "' (float, int, bool, trigger)");
                // Defaults of all four types are kept as one float, so true becomes 1 and false 0.
                // The value is not matched against the declared type: a bool parameter may also be
                // given a number.
                if (const Data* dv = p.find("default")) {
                    if (dv->isBool())
                        def.defaultValue = dv->asBool() ? 1.0f : 0.0f;
                    else if (dv->isNumber())
                        def.defaultValue = static_cast<float>(dv->asDouble());
                    else
                        return fail(where + " '" + def.name + "'", "'default' must be a number or true/false");
                }
                // Duplicates are refused because a second entry would take over the name in the
                // index, and the first parameter could no longer be reached by name.
                if (out.paramIndex_.count(def.name))
                    return fail(where, "parameter '" + def.name + "' is declared twice");
                // The size before the push is the position the new element will get: with two
                // parameters stored, the third is entered as 2. Swapping this line with the push
                // would shift the indexes by one.
                out.paramIndex_[def.name] = static_cast<int>(out.parameters.size());
                out.parameters.push_back(def);
            }
        }

        // At least one state is required, which also makes the initial defaultState of 0 a valid
        // index when the document names no default.
        const Data* ss = d.find("states");
        if (!ss || !ss->isArray() || ss->asArray().empty())
            return fail("states", "a controller needs a list of states");
        for (size_t i = 0; i < ss->asArray().size(); ++i) {
            const Data& s = ss->asArray()[i];
            std::string where = "state " + std::to_string(i);
            if (!s.isObject()) return fail(where, "must be an object");
            const Data* n = s.find("name");
            if (!n || !n->isString() || n->asString().empty()) return fail(where, "needs a text 'name'");
            where = "state '" + n->asString() + "'";
            if (!keys(s, {"name", "length", "loop", "speed", "rootMotion", "events", "motion", "lean"}, where))
                return false;
            AnimatorStateDef def;
            def.name = n->asString();
            // Transitions use this text as a source meaning every state. A real state with the
            // same name could not be told apart from it in "from".
            if (def.name == "Any State") return fail(where, "'Any State' is reserved");
            if (!number(s, "length", def.length, where) || !flag(s, "loop", def.loop, where) ||
                !number(s, "speed", def.speed, where))
                return false;
            if (def.length <= 0.0f) return fail(where, "'length' must be above 0");
            if (const Data* rm = s.find("rootMotion")) {
                if (!rm->isObject()) return fail(where, "'rootMotion' must be an object");
                if (!keys(*rm, {"forward", "turn"}, where + " rootMotion")) return false;
                if (!term(*rm, "forward", def.forward, where) || !term(*rm, "turn", def.turn, where)) return false;
            }
            if (const Data* evs = s.find("events")) {
                if (!evs->isArray()) return fail(where, "'events' must be a list");
                for (size_t e = 0; e < evs->asArray().size(); ++e) {
                    const Data& ev = evs->asArray()[e];
                    const std::string w = where + " event " + std::to_string(e);
                    if (!ev.isObject()) return fail(w, "must be an object");
                    if (!keys(ev, {"time", "method", "arg"}, w)) return false;
                    AnimatorEventDef def2;
                    const Data* m = ev.find("method");
                    if (!m || !m->isString() || m->asString().empty()) return fail(w, "needs a text 'method'");
                    def2.method = m->asString();
                    if (!number(ev, "time", def2.time, w)) return false;
                    if (def2.time < 0.0f || def2.time > 1.0f) return fail(w, "'time' is a normalised time in 0..1");
                    if (const Data* a = ev.find("arg")) def2.arg = *a;
                    def.events.push_back(def2);
                }
                // Sorting by time gives the order the events list promises, and the stable sort
                // keeps file order for equal times. Events at 0.5, 0.25 and 0.5 come out as the
                // second, the first, then the third.
                std::stable_sort(def.events.begin(), def.events.end(),
                                 [](const AnimatorEventDef& a, const AnimatorEventDef& b) { return a.time < b.time; });
            }
            if (!motion(s, def.motion, where)) return false;
            if (out.stateIndex_.count(def.name)) return fail(where, "state declared twice");
            // The name must be entered before the push below, because that push moves `def` away
            // along with its name.
            out.stateIndex_[def.name] = static_cast<int>(out.states.size());
            out.states.push_back(std::move(def));
        }

        if (const Data* ds = d.find("defaultState")) {
            if (!ds->isString()) return fail("defaultState", "must name a state");
            // Without this key the value stays 0, so the first state in the list is the default.
            // An unknown name puts -1 here, and the parse then fails.
            out.defaultState = out.stateIndex(ds->asString());
            if (out.defaultState < 0) return fail("defaultState", "unknown state '" + ds->asString() + "'");
        }

        // Two lists separate the transitions by source while each keeps its file order. Idle to
        // Walk, Any State to Die, Walk to Idle is stored as Any State to Die, Idle to Walk, Walk
        // to Idle.
        std::vector<AnimatorTransitionDef> any, rest;
        if (const Data* ts = d.find("transitions")) {
            if (!ts->isArray()) return fail("transitions", "must be a list");
            for (size_t i = 0; i < ts->asArray().size(); ++i) {
                const Data& t = ts->asArray()[i];
                const std::string where = "transition " + std::to_string(i);
                if (!t.isObject()) return fail(where, "must be an object");
                if (!keys(t, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"}, where))
                    return false;
                AnimatorTransitionDef def;
                const Data* from = t.find("from");
                const Data* to = t.find("to");
                if (!from || !from->isString()) return fail(where, "needs 'from' (a state or \"Any State\")");
                if (!to || !to->isString()) return fail(where, "needs 'to' (a state)");
                // For "Any State" the lookup is skipped and def.from keeps its initial kAnyState,
                // which is also -1. An unknown name gives the same number, so it has to be refused
                // here or it would turn into an "Any State" transition.
                if (from->asString() != "Any State") {
                    def.from = out.stateIndex(from->asString());
                    if (def.from < 0) return fail(where, "unknown state '" + from->asString() + "'");
                }
                // "Any State" cannot be a target: no state may carry that name, so the lookup
                // fails.
                def.to = out.stateIndex(to->asString());
                if (def.to < 0) return fail(where, "unknown state '" + to->asString() + "'");
                // The presence of the key matters as well as its value: "exitTime": 1.0 equals the
                // struct's default but still has to set hasExitTime.
                if (const Data* et = t.find("exitTime")) {
                    if (!et->isNumber()) return fail(where, "'exitTime' must be a number");
                    def.hasExitTime = true;
                    def.exitTime = static_cast<float>(et->asDouble());
                }
                if (!number(t, "duration", def.duration, where) ||
                    !flag(t, "canTransitionToSelf", def.canTransitionToSelf, where))
                    return false;
                if (def.duration < 0.0f) return fail(where, "'duration' must not be negative");
                if (const Data* cs = t.find("conditions")) {
                    if (!cs->isArray()) return fail(where, "'conditions' must be a list");
                    for (size_t c = 0; c < cs->asArray().size(); ++c) {
                        const Data& cd = cs->asArray()[c];
                        const std::string w = where + " condition " + std::to_string(c);
                        if (!cd.isObject()) return fail(w, "must be an object");
                        if (!keys(cd, {"param", "is", "greater", "less", "equals", "notEqual"}, w)) return false;
                        AnimatorCondition cond;
                        if (!param(cd.find("param"), cond.param, w)) return false;
                        // The parameter's type decides which forms are allowed below: "is" needs a
                        // bool, and a condition without a comparison is complete only for a
                        // trigger or a bool.
                        const auto type = out.parameters[static_cast<size_t>(cond.param)].type;
                        // One condition holds one comparison, and the first key found in this
                        // chain is the one used. A range such as above 0.2 and below 0.8 is
                        // therefore written as two conditions.
                        if (const Data* is = cd.find("is")) {
                            if (!is->isBool()) return fail(w, "'is' must be true or false");
                            if (type != AnimatorParameterType::Bool) return fail(w, "'is' needs a bool parameter");
                            cond.mode = is->asBool() ? ConditionMode::If : ConditionMode::IfNot;
                        } else if (const Data* g = cd.find("greater")) {
                            if (!g->isNumber()) return fail(w, "'greater' must be a number");
                            cond.mode = ConditionMode::Greater;
                            cond.threshold = static_cast<float>(g->asDouble());
                        } else if (const Data* l = cd.find("less")) {
                            if (!l->isNumber()) return fail(w, "'less' must be a number");
                            cond.mode = ConditionMode::Less;
                            cond.threshold = static_cast<float>(l->asDouble());
                        } else if (const Data* e = cd.find("equals")) {
                            if (!e->isNumber()) return fail(w, "'equals' must be a number");
                            cond.mode = ConditionMode::Equals;
                            cond.threshold = static_cast<float>(e->asDouble());
                        } else if (const Data* ne = cd.find("notEqual")) {
                            if (!ne->isNumber()) return fail(w, "'notEqual' must be a number");
                            cond.mode = ConditionMode::NotEqual;
                            cond.threshold = static_cast<float>(ne->asDouble());
                        } else if (type == AnimatorParameterType::Trigger) {
                            cond.mode = ConditionMode::Trigger;
                        } else if (type == AnimatorParameterType::Bool) {
                            // A bool named without "is" means the same as "is": true.
                            cond.mode = ConditionMode::If;
                        } else {
                            // Floats and ints end up here when no comparison is given, since a
                            // bare number has no true or false reading of its own.
                            return fail(w, "needs 'greater', 'less', 'equals' or 'notEqual'");
                        }
                        def.conditions.push_back(cond);
                    }
                }
                // With neither a condition nor an exit time, nothing would say when the transition
                // is due.
                if (!def.hasExitTime && def.conditions.empty())
                    return fail(where, "a transition needs conditions or an exit time");
                (def.from == AnimatorTransitionDef::kAnyState ? any : rest).push_back(def);
            }
        }
        // The "Any State" list goes in first because the order of this vector is the order of
        // priority.
        out.transitions = std::move(any);
        out.transitions.insert(out.transitions.end(), rest.begin(), rest.end());
        return overlays(d);
    }

    // Adds a type check to param for blends and leans, which calculate with the value. Ints pass
    // too, since PosePlayer receives the parameter values as floats.
    bool floatParam(const Data* d, int& index, const std::string& where) {
        if (!param(d, index, where)) return false;
        const auto type = out.parameters[static_cast<size_t>(index)].type;
        if (type != AnimatorParameterType::Float && type != AnimatorParameterType::Int)
            return fail(where, "a blend reads a float or int parameter");
        return true;
    }

    // Fills in the clip or blend and the optional lean of one state. Both keys may be absent,
    // which leaves `m` empty and still succeeds. Clips are kept as names here; PosePlayer::bind
    // looks them up later.
    bool motion(const Data& s, MotionDef& m, const std::string& where) {
        const std::string w = where + " motion";
        if (const Data* d = s.find("motion")) {
            if (d->isString()) {
                // A single clip is stored as a blend of one entry. Its threshold of 0 is not used,
                // because blendParam stays -1 and evalState then plays the first clip directly.
                m.clips.emplace_back(0.0f, d->asString());
            } else if (d->isObject()) {
                if (!keys(*d, {"blend", "motions"}, w)) return false;
                if (!floatParam(d->find("blend"), m.blendParam, w)) return false;
                const Data* list = d->find("motions");
                if (!list || !list->isArray() || list->asArray().empty())
                    return fail(w, "'motions' must be a list of [threshold, clip]");
                for (auto& e : list->asArray()) {
                    if (!e.isArray() || e.asArray().size() != 2 || !e.asArray()[0].isNumber() ||
                        !e.asArray()[1].isString())
                        return fail(w, "each motion is [threshold, clip]");
                    const float th = static_cast<float>(e.asArray()[0].asDouble());
                    // Thresholds must rise strictly, because evalState searches them in order and
                    // divides by the gap between neighbours. 0, 0.5, 1 is accepted; 0, 0.5, 0.5
                    // fails at the third entry, where the gap would be 0.
                    if (!m.clips.empty() && th <= m.clips.back().first) return fail(w, "thresholds must increase");
                    m.clips.emplace_back(th, e.asArray()[1].asString());
                }
            } else {
                return fail(w, "expected a clip name or {\"blend\", \"motions\"}");
            }
        }
        if (const Data* l = s.find("lean")) {
            const std::string lw = where + " lean";
            if (!l->isObject()) return fail(lw, "must be {\"param\", \"clip\", \"range\"}");
            if (!keys(*l, {"param", "clip", "range"}, lw)) return false;
            if (!floatParam(l->find("param"), m.leanParam, lw)) return false;
            const Data* c = l->find("clip");
            if (!c || !c->isString()) return fail(lw, "needs a 'clip'");
            m.leanClip = c->asString();
            if (!number(*l, "range", m.leanRange, lw)) return false;
            // evalState divides the lean parameter by this range, so 0 is refused. Written as a
            // negated comparison, the test refuses NaN as well.
            if (!(m.leanRange > 0.0f)) return fail(lw, "'range' must be above 0");
        }
        return true;
    }

    // Reads the optional overlays, keeping file order. PosePlayer pairs its own overlay list with
    // this one by index and applies them in the same order, so a later overlay lies over an
    // earlier one on shared bones.
    bool overlays(const Data& d) {
        const Data* list = d.find("overlays");
        if (!list) return true;
        if (!list->isArray()) return fail("overlays", "must be a list");
        for (size_t i = 0; i < list->asArray().size(); ++i) {
            const Data& o = list->asArray()[i];
            const std::string where = "overlay " + std::to_string(i);
            if (!o.isObject()) return fail(where, "must be an object");
            if (!keys(o, {"clip", "param", "states", "fade"}, where)) return false;
            AnimatorOverlayDef def;
            const Data* c = o.find("clip");
            if (!c || !c->isString()) return fail(where, "needs a 'clip'");
            def.clip = c->asString();
            if (!param(o.find("param"), def.param, where)) return false;
            if (out.parameters[static_cast<size_t>(def.param)].type != AnimatorParameterType::Bool)
                return fail(where, "an overlay follows a bool parameter");
            const Data* ss = o.find("states");
            if (!ss || !ss->isArray()) return fail(where, "'states' must list the states it applies in");
            for (auto& sn : ss->asArray()) {
                // An entry that is not text gets -1 as an unknown name does, so both take the same
                // error path. An empty list is accepted, and its overlay then never fades in.
                const int si = sn.isString() ? out.stateIndex(sn.asString()) : -1;
                if (si < 0)
                    return fail(where, "unknown state " + (sn.isString() ? "'" + sn.asString() + "'" : "entry"));
                def.states.push_back(si);
            }
            if (!number(o, "fade", def.fade, where)) return false;
            // A fade of 0 is allowed and means an instant switch: PosePlayer::apply then uses a
            // full step instead of dividing by it.
            if (def.fade < 0.0f) return fail(where, "'fade' must not be negative");
            out.overlays.push_back(std::move(def));
        }
        return true;
    }
};

// Guards the map returned by cache(). Code that touches the map must hold this lock for as long as
// it uses an iterator or a reference into it.
std::mutex gCacheMutex;
// The map is created on the first call, so it does not depend on the order in which static objects
// of different source files are set up.
std::map<std::string, std::shared_ptr<const AnimatorController>>& cache() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> c;
    return c;
}

}  // namespace

bool AnimatorController::FromData(const Data& d, const std::string& name, const std::string& file,
                                  AnimatorController& out, std::string& error) {
    // Starting from a fresh object keeps parameters, states and index entries of an earlier parse
    // from mixing with the new ones.
    out = AnimatorController{};
    out.name = name;
    out.file = file;
    // The inner braces fill the ContentReader base with the file name and the caller's error
    // string; the second item binds `out` by reference.
    Parser p{{file, error}, out};
    return p.run(d);
}

// Returns the shared controller for a name. Reading and parsing happen between two short locks, so
// a slow file does not hold up threads that ask for other controllers.
std::shared_ptr<const AnimatorController> AnimatorControllers::Load(const std::string& name, std::string* error) {
    std::string err;
    const std::string path = Files::Join(Files::Join(Files::AssetsDir(), "animators"), name + ".json");
    {
        std::lock_guard<std::mutex> lock(gCacheMutex);
        auto it = cache().find(name);
        if (it != cache().end()) return it->second;
    }
    auto made = std::make_shared<AnimatorController>();
    bool missing = false;
    // The name becomes part of a path, so separators and ".." are refused before anything is read;
    // they could lead out of the animators folder. "player" passes, "enemies/boss" does not.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos) {
        err = path + ": not a controller name";
    } else if (std::string why; auto text = Files::ReadGuarded(path, Files::kMaxContentBytes, &why, &missing)) {
        Data doc;
        // The result of FromData is not looked at here. The check on `err` below decides, so a
        // failing parse has to leave a message there.
        if (ParseJson(*text, path, doc, err)) AnimatorController::FromData(doc, name, path, *made, err);
    } else {
        err = path + ": animator controller '" + name + "' " + (missing ? "not found" : "cannot be read: " + why);
    }
    // Failures are not cached, so the next call for the same name tries the file again.
    if (!err.empty()) {
        if (error) *error = err;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(gCacheMutex);
    // Two threads can miss the cache together and both parse the file. emplace keeps the entry
    // that came first and returns it, so both callers get the same object and the second copy is
    // dropped.
    return cache().emplace(name, std::move(made)).first->second;
}

// Drops only the cache's own references. Controllers still held elsewhere live on, and the next
// Load of a name reads its file again and makes a separate object.
void AnimatorControllers::ReleaseCache() {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    cache().clear();
}

// A null clears the field and counts as success. The field is written only after the asset has
// loaded, so on failure it keeps its former name and asset.
bool FieldCodec<AnimatorControllerRef>::load(AnimatorControllerRef& field, const Data& d, LoadContext& ctx) {
    if (d.isNull()) {
        field = AnimatorControllerRef{};
        return true;
    }
    if (!d.isString()) return ctx.fail(std::string("expected a controller name, got ") + d.kindName());
    std::string err;
    auto asset = AnimatorControllers::Load(d.asString(), &err);
    if (!asset) return ctx.fail(err);
    field.name = d.asString();
    field.asset = std::move(asset);
    return true;
}

Data FieldCodec<AnimatorControllerRef>::save(const AnimatorControllerRef& field) {
    // An empty name is saved as null, which load turns back into an empty reference.
    return field.name.empty() ? Data() : Data(field.name);
}

}  // namespace vex
