/*
 * Gives Lua scripts a `game` table and GameObject userdata through which they inspect and drive
 * the running engine. OpenGameApi builds both once per Lua state and binds the engine and the
 * pacing record to the `game` functions as upvalues. Nearly every entry runs inside wrap<>, which
 * turns a negative return from the C++ function into a Lua yield or error after that function's
 * locals are gone. Commands that open a tape input read their Lua arguments first, because reading
 * can raise an error. Objects reach Lua as a Ref, so a script may keep a value after its object
 * was destroyed and gets an error or nil from it, not a stale pointer.
 */
#include "app/automation/ScriptApi.h"

#include <lua.hpp>
#include <new>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/content/Statics.h"
#include "platform/content/TypeRegistry.h"
#include "platform/conversation/LuaData.h"
#include "platform/core/Log.h"
#include "platform/core/Tape.h"
#include "platform/dialogue/Alerts.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TapeAddress.h"
#include "platform/ui/Widgets.h"

namespace vex {
namespace {

// Registry name of the metatable. pushObject attaches it, luaL_checkudata compares against it and
// OpenGameApi creates it, so all of them must use this one constant.
constexpr const char* kObjectMeta = "vex.GameObject";

// Errors are raised by wrap<> after the C++ function has returned, so no
// C++ object is skipped by the interpreter's long jump.
template <class... A>
int fail(lua_State* L, const char* fmt, A... args) {
    // Leaves the message on top of the stack, where wrap<> looks for it. The arguments go through
    // C varargs, so callers pass c_str() and not std::string. The text is copied by the push, so a
    // temporary may end right after it.
    lua_pushfstring(L, fmt, args...);
    return -1;
}

// Differs from the -1 of fail so that wrap<> can tell a yield from an error; it must stay
// negative, since zero and above are result counts.
constexpr int kYield = -2;

// F is a template argument, so each instance is a plain lua_CFunction that can stand in a luaL_Reg
// table. F may return a result count, kYield, or another negative value with an error message on
// top of the stack.
template <int (*F)(lua_State*)>
int wrap(lua_State* L) {
    const int n = F(L);
    if (n >= 0) return n;
    // Yields without a continuation: on resume the call simply returns to the script. A function
    // with work left to do after the resume cannot use this path, which is why game.screenshot
    // yields by itself.
    if (n == kYield) return lua_yield(L, 0);
    // Puts the script position in front of the message: luaL_where pushes it on top, the insert
    // moves it below the message, and the concat joins the two into one string for lua_error,
    // which does not return.
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
    return lua_error(L);
}

// Works only in functions registered with the two upvalues from OpenGameApi. The object methods
// are registered with none, so they must reach the engine some other way, for instance through
// their object.
Engine& engineOf(lua_State* L) { return *static_cast<Engine*>(lua_touserdata(L, lua_upvalueindex(1))); }

// Null when OpenGameApi was given no pacing; callers test for that and then take the headless
// path.
ScriptPacing* pacingOf(lua_State* L) { return static_cast<ScriptPacing*>(lua_touserdata(L, lua_upvalueindex(2))); }

/* [SECTION] values */

/* [SECTION] objects */

void pushObject(lua_State* L, GameObject* o) {
    // A missing object becomes nil, so a script can write `if game.find(...) then`.
    if (!o) {
        lua_pushnil(L);
        return;
    }
    // Lua owns the memory and C++ constructs the Ref inside it. The metatable is set last, so the
    // collector's __gc call can only meet a constructed Ref. Each push makes a new userdata, even
    // for an object that was pushed before.
    void* mem = lua_newuserdatauv(L, sizeof(Ref<GameObject>), 0);
    new (mem) Ref<GameObject>(o);
    luaL_setmetatable(L, kObjectMeta);
}

// An object argument: a userdata from game.find or a name / path.
GameObject* objectArg(lua_State* L, int idx) {
    // Tests the exact type because lua_isstring would also accept numbers. A number therefore
    // falls through to luaL_checkudata and raises a type error.
    if (lua_type(L, idx) == LUA_TSTRING) {
        const std::string name = lua_tostring(L, idx);
        GameObject* o = engineOf(L).Find(name);
        // On null the error message is already on the stack, so the caller returns -1 directly and
        // must not push anything after it.
        if (!o) lua_pushfstring(L, "no active object named '%s'", name.c_str());
        return o;
    }
    auto* ref = static_cast<Ref<GameObject>*>(luaL_checkudata(L, idx, kObjectMeta));
    GameObject* o = ref->get();
    if (!o) lua_pushstring(L, "the object was destroyed");
    return o;
}

// How a recorded run names the object argument `idx`: the name the script
// gave, or the object's tape address.
Data tapeObject(lua_State* L, int idx, const GameObject& o) {
    if (lua_type(L, idx) == LUA_TSTRING) return Data(std::string(lua_tostring(L, idx)));
    return TapeAddress(o);
}

// Open around a command that changes the game: a recorded run keeps it as
// an input. No Lua error may be raised while it is open.
#define VEX_TAPE_INPUT(kind, ...)                                                       \
    TapeInput tape(kind, Tape::recording() ? Data::Array{__VA_ARGS__} : Data::Array{}); \
    if (!tape.accepted()) return fail(L, "a replay is playing; scripts cannot change the game");

// Raises if argument 1 is no object userdata, which is what happens when a script writes
// `obj.name()` instead of `obj:name()`. Null means that the object was destroyed.
GameObject* selfObject(lua_State* L) {
    auto* ref = static_cast<Ref<GameObject>*>(luaL_checkudata(L, 1, kObjectMeta));
    return ref->get();
}

// Lua frees only the raw memory, so the Ref's destructor has to be run by hand here.
int objGc(lua_State* L) {
    auto* ref = static_cast<Ref<GameObject>*>(luaL_checkudata(L, 1, kObjectMeta));
    ref->~Ref<GameObject>();
    return 0;
}

// Skips VEX_SELF_OR_FAIL because a destroyed object is a valid answer here, not an error.
int objExists(lua_State* L) {
    lua_pushboolean(L, selfObject(L) != nullptr);
    return 1;
}

// Declares `o` for the rest of the method and returns from that method on failure, so it has to
// stand at function level, before the first use of `o`.
#define VEX_SELF_OR_FAIL           \
    GameObject* o = selfObject(L); \
    if (!o) return fail(L, "the object was destroyed");

int objName(lua_State* L) {
    VEX_SELF_OR_FAIL
    lua_pushstring(L, o->name().c_str());
    return 1;
}

int objActive(lua_State* L) {
    VEX_SELF_OR_FAIL
    lua_pushboolean(L, o->activeInHierarchy());
    return 1;
}

// A missing argument reads as false, so `obj:set_active()` switches the object off.
int objSetActive(lua_State* L) {
    VEX_SELF_OR_FAIL
    const bool active = lua_toboolean(L, 2) != 0;
    VEX_TAPE_INPUT("set_active", TapeAddress(*o), active)
    o->SetActive(active);
    return 0;
}

// The object's own Text wins over its InputField, and a Text among its children comes last. A
// button without text of its own thus answers with its label.
int objText(lua_State* L) {
    VEX_SELF_OR_FAIL
    if (auto* t = o->GetComponent<Text>())
        lua_pushstring(L, t->text.c_str());
    else if (auto* f = o->GetComponent<InputField>())
        lua_pushstring(L, f->text.c_str());
    else if (auto* ct = o->GetComponentInChildren<Text>(true))
        lua_pushstring(L, ct->text.c_str());
    else
        return fail(L, "'%s' has no text", o->name().c_str());
    return 1;
}

int objFill(lua_State* L) {
    VEX_SELF_OR_FAIL
    auto* img = o->GetComponent<Image>();
    if (!img) return fail(L, "'%s' has no image", o->name().c_str());
    lua_pushnumber(L, img->fillAmount);
    return 1;
}

// Returns three separate numbers instead of a table, so scripts write `local x, y, z =
// obj:position()`.
int pushVector(lua_State* L, const Vector3& v) {
    lua_pushnumber(L, v.x);
    lua_pushnumber(L, v.y);
    lua_pushnumber(L, v.z);
    return 3;
}

int objPosition(lua_State* L) {
    VEX_SELF_OR_FAIL
    return pushVector(L, o->transform().position());
}

int objScale(lua_State* L) {
    VEX_SELF_OR_FAIL
    return pushVector(L, o->transform().localScale());
}

// Looks at `interactable` alone, while tap also requires the button to be visible. True here
// therefore does not promise that tap will succeed.
int objClickable(lua_State* L) {
    VEX_SELF_OR_FAIL
    auto* b = o->GetComponent<Button>();
    if (!b) return fail(L, "'%s' has no button", o->name().c_str());
    lua_pushboolean(L, b->interactable);
    return 1;
}

// Calls Press on the button directly and sends no pointer through Input. To exercise the touch
// path, a script takes the rectangle from rect and uses game.touch.
int objTap(lua_State* L) {
    VEX_SELF_OR_FAIL
    auto* b = o->GetComponent<Button>();
    if (!b) return fail(L, "'%s' has no button", o->name().c_str());
    if (!b->interactable || !b->visible()) return fail(L, "button '%s' is not clickable", o->name().c_str());
    b->Press();
    return 0;
}

// A widget's rectangle on the 1280 x 720 reference screen (top-left origin):
// x, y, width, height and whether it is shown, so a script can touch a button
// where a finger would (at the default window size these are window pixels).
int objRect(lua_State* L) {
    VEX_SELF_OR_FAIL
    auto* w = o->GetComponent<Widget>();
    if (!w) return fail(L, "'%s' has no widget", o->name().c_str());
    const ScreenRect r = w->screenRect();
    lua_pushnumber(L, r.x);
    lua_pushnumber(L, r.y);
    lua_pushnumber(L, r.width);
    lua_pushnumber(L, r.height);
    lua_pushboolean(L, w->visible());
    return 5;
}

// Takes the component type by name and raises an error when the object lacks it, so false means
// present but disabled.
int objEnabled(lua_State* L) {
    VEX_SELF_OR_FAIL
    const char* type = luaL_checkstring(L, 2);
    Component* c = o->GetComponent(type);
    if (!c) return fail(L, "'%s' has no %s", o->name().c_str(), type);
    lua_pushboolean(L, c->enabled());
    return 1;
}

// A string is looked up with Find and anything else must be an integer. The integer goes to
// GetChild unchanged, with no shift from Lua's habit of counting from 1. No match gives nil.
int objChild(lua_State* L) {
    VEX_SELF_OR_FAIL
    if (lua_type(L, 2) == LUA_TSTRING) {
        Transform* t = o->transform().Find(lua_tostring(L, 2));
        pushObject(L, t ? &t->gameObject() : nullptr);
    } else {
        Transform* t = o->transform().GetChild(static_cast<int>(luaL_checkinteger(L, 2)));
        pushObject(L, t ? &t->gameObject() : nullptr);
    }
    return 1;
}

int objTag(lua_State* L) {
    VEX_SELF_OR_FAIL
    lua_pushstring(L, o->tag().c_str());
    return 1;
}

// An object without a parent gives nil, so a script can walk upwards until it gets nil.
int objParent(lua_State* L) {
    VEX_SELF_OR_FAIL
    Transform* p = o->transform().parent();
    pushObject(L, p ? &p->gameObject() : nullptr);
    return 1;
}

// Places the object (and stops its body, so a character does not carry its old speed along).
int objSetPosition(lua_State* L) {
    VEX_SELF_OR_FAIL
    const Vector3 at(static_cast<float>(luaL_checknumber(L, 2)), static_cast<float>(luaL_checknumber(L, 3)),
                     static_cast<float>(luaL_checknumber(L, 4)));
    // The coordinates are checked and narrowed to float above, before the tape input opens, since
    // luaL_checknumber can raise. The tape then receives the same float values that are applied.
    VEX_TAPE_INPUT("set_position", TapeAddress(*o), at.x, at.y, at.z)
    o->transform().setPosition(at);
    if (auto* body = o->GetComponent<Rigidbody>()) body->setVelocity(Vector3(0.0f));
    return 0;
}

// Registered without wrap<>, as it has no failure return: a destroyed object prints as
// "GameObject(destroyed)". The temporary path string lives until the push has copied it.
int objToString(lua_State* L) {
    GameObject* o = selfObject(L);
    lua_pushfstring(L, "GameObject(%s)", o ? ObjectPath(*o).c_str() : "destroyed");
    return 1;
}

/* [SECTION] game table */

int gameLoadScene(lua_State* L) {
    // A failed load returns while the tape input is still open. That keeps the macro's rule,
    // because fail only pushes the message and wrap<> raises it after the input's destructor has
    // run.
    Engine& e = engineOf(L);
    const std::string name = luaL_checkstring(L, 1);
    VEX_TAPE_INPUT("load_scene", name)
    if (!e.scenes().LoadScene(name)) return fail(L, "%s", e.scenes().lastError().c_str());
    return 0;
}

int gameStep(lua_State* L) {
    // Turns a loop of steps into an error once the game has quit, so the script does not go on
    // running frames.
    if (engineOf(L).quitRequested()) return fail(L, "the game has quit");
    const lua_Integer n = luaL_optinteger(L, 1, 1);
    // In the window, `game.step(3)` stores 3 in framesLeft and yields, leaving the frames to the
    // window's loop. Headless, the same call runs the 3 frames here before it returns. Zero or a
    // negative count does not yield, because there is nothing to wait for.
    if (ScriptPacing* p = pacingOf(L); p && p->yielding) {
        p->framesLeft = n;
        return n > 0 ? kYield : 0;
    }
    engineOf(L).RunFrames(static_cast<int>(n));
    return 0;
}

int gameWait(lua_State* L) {
    if (engineOf(L).quitRequested()) return fail(L, "the game has quit");
    const double seconds = luaL_checknumber(L, 1);
    if (ScriptPacing* p = pacingOf(L); p && p->yielding) {
        // The target lies a billionth of a second early, so a clock made of summed frame times
        // that lands a rounding error short still counts as there. At time 2.0, `game.wait(0.5)`
        // waits for 2.499999999. The time is game time, not the unscaled clock.
        p->untilTime = engineOf(L).time().time + seconds - 1e-9;
        return seconds > 0 ? kYield : 0;
    }
    engineOf(L).RunSeconds(seconds);
    return 0;
}

// Resumes game.screenshot once the window has written the frame.
int screenshotWritten(lua_State* L, int /*status*/, lua_KContext /*ctx*/) {
    // Runs in place of the rest of gameScreenshot after the resume, and its return value becomes
    // the result of game.screenshot. An empty error string is what stands for success.
    ScriptPacing* p = pacingOf(L);
    if (p && !p->screenshotError.empty()) {
        // The message goes onto the Lua stack first: no C++ object may live across the error's long jump.
        luaL_where(L, 1);
        lua_pushfstring(L, "game.screenshot: %s", p->screenshotError.c_str());
        // The text was copied to the Lua stack just above, so it can be cleared before the error
        // leaves this function.
        p->screenshotError.clear();
        lua_concat(L, 2);
        return lua_error(L);
    }
    lua_pushboolean(L, 1);
    return 1;
}

// game.screenshot(path): the window draws the next frame and writes it to a PNG file.
int gameScreenshot(lua_State* L) {
    // Registered without wrap<> because it yields with its own continuation. It may raise errors
    // directly since it holds only plain pointers, and a local with a destructor must not be added
    // here.
    const char* path = luaL_checkstring(L, 1);
    ScriptPacing* p = pacingOf(L);
    if (!p || !p->yielding)
        return luaL_error(L, "game.screenshot needs the window (a display or xvfb-run, without --headless)");
    if (engineOf(L).quitRequested()) return luaL_error(L, "the game has quit");
    // Copied into the pacing record, since the Lua string need not outlive the yield.
    p->screenshotPath = path;
    // Without this, a failure left from an earlier screenshot would be reported for this one.
    p->screenshotError.clear();
    // Control does not come back here: the script stays suspended until it is resumed, and Lua
    // then calls screenshotWritten.
    return lua_yieldk(L, 0, 0, screenshotWritten);
}

int gameScene(lua_State* L) {
    lua_pushstring(L, engineOf(L).scenes().activeSceneName().c_str());
    return 1;
}

int gameTime(lua_State* L) {
    lua_pushnumber(L, engineOf(L).time().time);
    return 1;
}

// No match gives nil. Functions that take an object argument by name raise an error instead.
int gameFind(lua_State* L) {
    pushObject(L, engineOf(L).Find(luaL_checkstring(L, 1)));
    return 1;
}

int gameFindAny(lua_State* L) {
    pushObject(L, engineOf(L).FindAny(luaL_checkstring(L, 1)));
    return 1;
}

// Builds an array counted from 1, and an empty table when nothing matches. lua_rawseti pops the
// value it stores, so the table is back on top for the next round.
int gameFindTagged(lua_State* L) {
    auto found = engineOf(L).FindGameObjectsWithTag(luaL_checkstring(L, 1));
    lua_createtable(L, static_cast<int>(found.size()), 0);
    int i = 1;
    for (GameObject* o : found) {
        pushObject(L, o);
        lua_rawseti(L, -2, i++);
    }
    return 1;
}

// Shared end of game.call and game.call_first. argIdx is where the optional argument sits: 4 after
// object, component and method, or 3 when there is no object. It also tells the tape line below
// whether argument 1 names the object; for call_first that argument is the component, so the
// address of the found object is recorded instead.
int callOn(lua_State* L, GameObject* o, const std::string& comp, const std::string& method, int argIdx) {
    Component* c = o->GetComponent(comp);
    // A component without type information is reported like a missing one, as no method could be
    // looked up on it.
    if (!c || !c->type()) return fail(L, "'%s' has no component %s", ObjectPath(*o).c_str(), comp.c_str());
    const MethodInfo* m = c->type()->findMethod(method);
    if (!m) return fail(L, "%s has no callable method '%s'", comp.c_str(), method.c_str());
    // Compares the stack height, so an explicit nil counts as a given argument and is converted,
    // while an absent one becomes an empty Data.
    const Data arg = lua_gettop(L) >= argIdx ? ToData(L, argIdx, LuaTables::Convert) : Data();
    // Declared outside the block so that the tape input has closed before PushData works on the
    // Lua stack, where an error could be raised.
    Data result;
    {
        // game.call_first is kept as a call on the object it found.
        VEX_TAPE_INPUT("call", argIdx == 4 ? tapeObject(L, 1, *o) : TapeAddress(*o), comp, method, arg)
        result = m->call(*c, arg);
    }
    PushData(L, result, LuaTables::Convert);
    return 1;
}

int gameCall(lua_State* L) {
    GameObject* o = objectArg(L, 1);
    // objectArg has already pushed the message that goes with this -1.
    if (!o) return -1;
    const std::string comp = luaL_checkstring(L, 2), method = luaL_checkstring(L, 3);
    return callOn(L, o, comp, method, 4);
}

int gameCallFirst(lua_State* L) {
    const std::string comp = luaL_checkstring(L, 1);
    const std::string method = luaL_checkstring(L, 2);
    GameObject* found = nullptr;
    // Takes the first match in visiting order, root by root, and stops after the root that held
    // it.
    for (Transform* r : engineOf(L).roots()) {
        r->gameObject().ForEachDescendant(
            [&](GameObject& o) {
                // The callback cannot end the walk early, so the `found` test keeps later matches
                // from replacing the first one.
                if (!found && o.activeInHierarchy() && o.GetComponent(comp)) found = &o;
            },
            false);
        if (found) break;
    }
    if (!found) return fail(L, "no active object carries %s", comp.c_str());
    return callOn(L, found, comp, method, 3);
}

// The component named by arguments 1 (object) and 2 (type); null with the message pushed.
Component* componentArgs(lua_State* L) {
    // Passes on the message of objectArg, so whichever of the two lookups failed, the caller just
    // returns -1.
    GameObject* o = objectArg(L, 1);
    if (!o) return nullptr;
    const char* comp = luaL_checkstring(L, 2);
    Component* c = o->GetComponent(comp);
    if (!c) lua_pushfstring(L, "'%s' has no component %s", ObjectPath(*o).c_str(), comp);
    return c;
}

int gameGet(lua_State* L) {
    Component* c = componentArgs(L);
    if (!c) return -1;
    const std::string comp = c->typeName(), field = luaL_checkstring(L, 3);
    // "enabled" is answered by the component itself before GetField is asked, so it hides a field
    // of the same name.
    if (field == "enabled") {
        lua_pushboolean(L, c->enabled());
        return 1;
    }
    Data out;
    if (!GetField(*c, field, out)) return fail(L, "%s has no field '%s'", comp.c_str(), field.c_str());
    PushData(L, out, LuaTables::Convert);
    return 1;
}

int gameSet(lua_State* L) {
    Component* c = componentArgs(L);
    if (!c) return -1;
    const std::string field = luaL_checkstring(L, 3);
    // Converted before the tape input opens. "enabled" follows Lua truth, where only nil and false
    // are false: `game.set(o, c, "enabled", 0)` enables the component, and leaving the value out
    // disables it.
    const Data value = field == "enabled" ? Data(lua_toboolean(L, 4) != 0) : ToData(L, 4, LuaTables::Convert);
    std::string err;
    {
        // componentArgs has already checked that argument 2 is a string, so lua_tostring cannot
        // give null here. Each return inside the block closes the tape input on its way out.
        VEX_TAPE_INPUT("set", tapeObject(L, 1, c->gameObject()), std::string(lua_tostring(L, 2)), field, value)
        if (field == "enabled") {
            c->setEnabled(value.asBool());
            return 0;
        }
        if (SetField(*c, field, value, &err)) return 0;
    }
    // Reached only when SetField refused the value and filled `err`, with the tape input already
    // closed.
    return fail(L, "%s", err.c_str());
}

int gameStatic(lua_State* L) {
    Data out;
    const char* name = luaL_checkstring(L, 1);
    if (!Statics::Get(name, out)) return fail(L, "unknown static '%s'", name);
    PushData(L, out, LuaTables::Convert);
    return 1;
}

// Works like gameSet: name and value are read first, the change happens inside the tape block, and
// the error is reported after it.
int gameSetStatic(lua_State* L) {
    std::string err;
    const std::string name = luaL_checkstring(L, 1);
    const Data value = ToData(L, 2, LuaTables::Convert);
    {
        VEX_TAPE_INPUT("set_static", name, value)
        if (Statics::Set(name, value, &err)) return 0;
    }
    return fail(L, "%s", err.c_str());
}

// The table is a copy, so lines logged later do not appear in it. Pushing with an explicit length
// keeps zero bytes inside a line.
int gameLog(lua_State* L) {
    const auto& lines = Log::Captured();
    lua_createtable(L, static_cast<int>(lines.size()), 0);
    int i = 1;
    for (auto& l : lines) {
        lua_pushlstring(L, l.data(), l.size());
        lua_rawseti(L, -2, i++);
    }
    return 1;
}

int gameClearLog(lua_State*) {
    Log::ClearCapture();
    return 0;
}

// Lists the clip names in the order played() yields them.
int gameSounds(lua_State* L) {
    lua_newtable(L);
    int i = 1;
    for (const auto& p : engineOf(L).system<AudioSystem>().played()) {
        lua_pushstring(L, p.clip.c_str());
        lua_rawseti(L, -2, i++);
    }
    return 1;
}

int gameAlert(lua_State* L) {
    lua_pushstring(L, engineOf(L).system<Alerts>().current().c_str());
    return 1;
}

int gameAlerts(lua_State* L) {
    const auto& h = engineOf(L).system<Alerts>().history();
    lua_createtable(L, static_cast<int>(h.size()), 0);
    int i = 1;
    for (auto& a : h) {
        lua_pushstring(L, a.c_str());
        lua_rawseti(L, -2, i++);
    }
    return 1;
}

int gameTouch(lua_State* L) {
    const int id = static_cast<int>(luaL_checkinteger(L, 1));
    const std::string phase = luaL_checkstring(L, 2);
    // Missing coordinates become 0, which suits a cancel since it uses no position. Other phases
    // do use it: `game.touch(1, "ended")` lifts the finger at 0, 0, so pass the position there
    // too.
    const Vector2 pos(static_cast<float>(luaL_optnumber(L, 3, 0)), static_cast<float>(luaL_optnumber(L, 4, 0)));
    auto& in = engineOf(L).system<Input>();
    if (phase == "began")
        in.PointerDown(id, pos);
    else if (phase == "moved" || phase == "stationary")
        in.PointerMove(id, pos);
    else if (phase == "ended")
        in.PointerUp(id, pos);
    else if (phase == "canceled" || phase == "cancelled")
        in.PointerCancel(id);
    else
        return fail(L, "unknown touch phase '%s' (began, moved, stationary, ended, canceled)", phase.c_str());
    return 0;
}

int gameStick(lua_State* L) {
    auto& in = engineOf(L).system<Input>();
    // Calling with nothing or nil removes the override. That differs from `game.stick(0, 0)`,
    // which sets an override with the stick centred.
    if (lua_isnoneornil(L, 1)) {
        in.ClearStickOverride("Movement");
    } else {
        in.SetStickOverride("Movement", Vector2(static_cast<float>(luaL_checknumber(L, 1)),
                                                static_cast<float>(luaL_checknumber(L, 2))));
    }
    return 0;
}

// Only reports whether quitting was requested; it does not quit the game.
int gameQuit(lua_State* L) {
    lua_pushboolean(L, engineOf(L).quitRequested());
    return 1;
}

int gameTimeScale(lua_State* L) {
    lua_pushnumber(L, engineOf(L).time().timeScale);
    return 1;
}

int gameFail(lua_State* L) {
    const char* msg = luaL_optstring(L, 1, "game.fail");
    // The message is passed as an argument and not as the format, so a percent sign in it stays
    // plain text.
    return fail(L, "%s", msg);
}

}  // namespace

void PushScriptObject(lua_State* L, GameObject* object) { pushObject(L, object); }

// Unlike objectArg it accepts no names, and any value that is not an object userdata raises a Lua
// error.
GameObject* ScriptObjectArg(lua_State* L, int idx) {
    auto* ref = static_cast<Ref<GameObject>*>(luaL_checkudata(L, idx, kObjectMeta));
    return ref->get();
}

// Needs `engine` to outlive the Lua state, because the functions keep its bare address.
void OpenGameApi(lua_State* L, Engine& engine, ScriptPacing* pacing) {
    luaL_newmetatable(L, kObjectMeta);
    static const luaL_Reg objMethods[] = {{"exists", wrap<objExists>},
                                          {"name", wrap<objName>},
                                          {"active", wrap<objActive>},
                                          {"set_active", wrap<objSetActive>},
                                          {"text", wrap<objText>},
                                          {"fill", wrap<objFill>},
                                          {"position", wrap<objPosition>},
                                          {"scale", wrap<objScale>},
                                          {"clickable", wrap<objClickable>},
                                          {"tap", wrap<objTap>},
                                          {"enabled", wrap<objEnabled>},
                                          {"child", wrap<objChild>},
                                          {"tag", wrap<objTag>},
                                          {"parent", wrap<objParent>},
                                          {"set_position", wrap<objSetPosition>},
                                          {"rect", wrap<objRect>},
                                          {nullptr, nullptr}};
    // The methods live in their own table under __index, so a script reading `obj.__gc` finds
    // nothing, and OpenSceneQueries can add methods without touching the metatable.
    lua_newtable(L);
    luaL_setfuncs(L, objMethods, 0);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, objGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, objToString);
    lua_setfield(L, -2, "__tostring");
    // The registry still holds the metatable under its name, so popping it here loses nothing.
    lua_pop(L, 1);

    // "screenshot" is the one entry without wrap<>, as it yields and raises errors itself.
    static const luaL_Reg gameFns[] = {{"load_scene", wrap<gameLoadScene>},
                                       {"step", wrap<gameStep>},
                                       {"wait", wrap<gameWait>},
                                       {"screenshot", gameScreenshot},
                                       {"scene", wrap<gameScene>},
                                       {"time", wrap<gameTime>},
                                       {"find", wrap<gameFind>},
                                       {"find_any", wrap<gameFindAny>},
                                       {"find_tagged", wrap<gameFindTagged>},
                                       {"call", wrap<gameCall>},
                                       {"call_first", wrap<gameCallFirst>},
                                       {"get", wrap<gameGet>},
                                       {"set", wrap<gameSet>},
                                       {"static", wrap<gameStatic>},
                                       {"set_static", wrap<gameSetStatic>},
                                       {"log", wrap<gameLog>},
                                       {"clear_log", wrap<gameClearLog>},
                                       {"sounds", wrap<gameSounds>},
                                       {"alert", wrap<gameAlert>},
                                       {"alerts", wrap<gameAlerts>},
                                       {"touch", wrap<gameTouch>},
                                       {"stick", wrap<gameStick>},
                                       {"time_scale", wrap<gameTimeScale>},
                                       {"quit", wrap<gameQuit>},
                                       {"fail", wrap<gameFail>},
                                       {nullptr, nullptr}};
    lua_newtable(L);
    // The push order fixes the upvalue numbers: engine is 1 and pacing is 2, as engineOf and
    // pacingOf expect. luaL_setfuncs gives every function its own copy of both and pops them.
    lua_pushlightuserdata(L, &engine);
    lua_pushlightuserdata(L, pacing);
    luaL_setfuncs(L, gameFns, 2);
    // An absolute index, which stays valid while the two pushes below move the top of the stack.
    const int gameTable = lua_gettop(L);
    luaL_getmetatable(L, kObjectMeta);
    lua_getfield(L, -1, "__index");
    // The top is now the methods table, with the metatable below it and `game` below that. The pop
    // of two afterwards leaves `game` on top for lua_setglobal, so this call must leave the stack
    // as it found it.
    OpenSceneQueries(L, engine, gameTable, lua_gettop(L));
    lua_pop(L, 2);
    lua_setglobal(L, "game");
}

}  // namespace vex
