// Read-only scene queries for automation scripts and bots: which way an
// object faces, a widget's colour, paths and points on the
// navigation mesh, a physics ray, the screen size and the wall clock. None of
// them changes the game.
#include <chrono>
#include <lua.hpp>
#include <string>
#include <vector>

#include "app/automation/ScriptApi.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace vex {
namespace {

// Errors are raised after the C++ function returned (no C++ object is skipped by the long jump).
template <int (*F)(lua_State*)>
int wrap(lua_State* L) {
    const int n = F(L);
    if (n >= 0) return n;
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
    return lua_error(L);
}

Engine& engineOf(lua_State* L) { return *static_cast<Engine*>(lua_touserdata(L, lua_upvalueindex(1))); }

Vector3 vectorArgs(lua_State* L, int first) {
    return Vector3(static_cast<float>(luaL_checknumber(L, first)), static_cast<float>(luaL_checknumber(L, first + 1)),
                   static_cast<float>(luaL_checknumber(L, first + 2)));
}

int pushVector(lua_State* L, const Vector3& v) {
    lua_pushnumber(L, v.x);
    lua_pushnumber(L, v.y);
    lua_pushnumber(L, v.z);
    return 3;
}

#define VEX_SELF_OR_FAIL                               \
    GameObject* o = ScriptObjectArg(L, 1);             \
    if (!o) {                                          \
        lua_pushstring(L, "the object was destroyed"); \
        return -1;                                     \
    }

// obj:forward(), obj:right(): the world directions the object faces.
int objForward(lua_State* L) {
    VEX_SELF_OR_FAIL
    return pushVector(L, o->transform().forward());
}

int objRight(lua_State* L) {
    VEX_SELF_OR_FAIL
    return pushVector(L, o->transform().right());
}

// obj:color(): r, g, b, a of the object's image, else of its button, else of its text.
int objColor(lua_State* L) {
    VEX_SELF_OR_FAIL
    Color c;
    if (auto* img = o->GetComponent<Image>())
        c = img->color;
    else if (auto* b = o->GetComponent<Button>())
        c = b->normalColor;
    else if (auto* t = o->GetComponent<Text>())
        c = t->color;
    else {
        lua_pushfstring(L, "'%s' has no image or text", o->name().c_str());
        return -1;
    }
    lua_pushnumber(L, c.r);
    lua_pushnumber(L, c.g);
    lua_pushnumber(L, c.b);
    lua_pushnumber(L, c.a);
    return 4;
}

// game.nav_path(x1, y1, z1, x2, y2, z2): the corners {{x, y, z}, ...} of the path over the
// navigation mesh and "complete" or "partial"; nil when there is no mesh or no path.
int gameNavPath(lua_State* L) {
    const Vector3 from = vectorArgs(L, 1);
    const Vector3 to = vectorArgs(L, 4);
    NavMeshPath path;
    if (!NavMesh::CalculatePath(engineOf(L), from, to, path) || path.corners.empty()) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, static_cast<int>(path.corners.size()), 0);
    int i = 1;
    for (const Vector3& c : path.corners) {
        lua_createtable(L, 3, 0);
        lua_pushnumber(L, c.x);
        lua_rawseti(L, -2, 1);
        lua_pushnumber(L, c.y);
        lua_rawseti(L, -2, 2);
        lua_pushnumber(L, c.z);
        lua_rawseti(L, -2, 3);
        lua_rawseti(L, -2, i++);
    }
    lua_pushstring(L, path.status == NavMeshPathStatus::PathComplete ? "complete" : "partial");
    return 2;
}

// game.nav_sample(x, y, z [, maxDistance = 1]): the nearest point of the mesh, or nil.
int gameNavSample(lua_State* L) {
    const Vector3 p = vectorArgs(L, 1);
    const float maxDistance = static_cast<float>(luaL_optnumber(L, 4, 1.0));
    Vector3 on;
    if (!engineOf(L).system<NavMesh>().SamplePosition(p, on, maxDistance)) {
        lua_pushnil(L);
        return 1;
    }
    return pushVector(L, on);
}

// game.raycast(x, y, z, dx, dy, dz, length [, ignoreTriggers]): the object the ray meets
// first (default layers, as the soldiers' eyes cast), its distance and the hit point; nil when
// it meets nothing.
int gameRaycast(lua_State* L) {
    const Vector3 from = vectorArgs(L, 1);
    const Vector3 dir = vectorArgs(L, 4);
    const float length = static_cast<float>(luaL_checknumber(L, 7));
    const bool ignoreTriggers = lua_toboolean(L, 8) != 0;
    RaycastHit hit;
    // The script only looks: the world is read as the last step left it.
    PhysicsWorld& world = engineOf(L).system<PhysicsWorld>();
    world.observerQueries = true;
    const bool found =
        Physics::Raycast(engineOf(L), from, dir, length, hit, Physics::DefaultRaycastLayers,
                         ignoreTriggers ? QueryTriggerInteraction::Ignore : QueryTriggerInteraction::Collide);
    world.observerQueries = false;
    if (!found || !hit.gameObject) {
        lua_pushnil(L);
        return 1;
    }
    PushScriptObject(L, hit.gameObject);
    lua_pushnumber(L, hit.distance);
    pushVector(L, hit.point);
    return 5;
}

// game.find_with(component): the active objects that carry a component of that type, in
// scene order.
int gameFindWith(lua_State* L) {
    const std::string type = luaL_checkstring(L, 1);
    std::vector<GameObject*> found;
    for (Transform* root : engineOf(L).roots())
        root->gameObject().ForEachDescendant(
            [&](GameObject& o) {
                if (o.activeInHierarchy() && o.GetComponent(type)) found.push_back(&o);
            },
            false);
    lua_createtable(L, static_cast<int>(found.size()), 0);
    int i = 1;
    for (GameObject* o : found) {
        PushScriptObject(L, o);
        lua_rawseti(L, -2, i++);
    }
    return 1;
}

// game.screen_size(): the screen's width and height in pixels (touch coordinates).
int gameScreenSize(lua_State* L) {
    auto& in = engineOf(L).system<Input>();
    lua_pushinteger(L, in.screenWidth());
    lua_pushinteger(L, in.screenHeight());
    return 2;
}

// game.wall_time(): seconds of the machine's steady clock, for measuring how fast a run plays.
// Not the game's clock: nothing in the game reads it.
int gameWallTime(lua_State* L) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    lua_pushnumber(L, std::chrono::duration<double>(now).count());
    return 1;
}

}  // namespace

void OpenSceneQueries(lua_State* L, Engine& engine, int gameTable, int methods) {
    gameTable = lua_absindex(L, gameTable);
    methods = lua_absindex(L, methods);
    static const luaL_Reg objFns[] = {
        {"forward", wrap<objForward>}, {"right", wrap<objRight>}, {"color", wrap<objColor>}, {nullptr, nullptr}};
    lua_pushvalue(L, methods);
    luaL_setfuncs(L, objFns, 0);
    lua_pop(L, 1);

    static const luaL_Reg gameFns[] = {{"find_with", wrap<gameFindWith>},
                                       {"nav_path", wrap<gameNavPath>},
                                       {"nav_sample", wrap<gameNavSample>},
                                       {"raycast", wrap<gameRaycast>},
                                       {"screen_size", wrap<gameScreenSize>},
                                       {"wall_time", wrap<gameWallTime>},
                                       {nullptr, nullptr}};
    lua_pushvalue(L, gameTable);
    lua_pushlightuserdata(L, &engine);
    luaL_setfuncs(L, gameFns, 1);
    lua_pop(L, 1);
}

}  // namespace vex
