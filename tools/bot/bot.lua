-- A bot that plays a Mercenaries level the way a player does: it moves with the
-- movement stick, turns the camera by dragging on the right half of the screen,
-- presses the HUD buttons and double-taps for the interaction prompts. It only
-- reads the scene (where the soldiers stand and look, whether they raised the
-- alarm, where the chest and the tower are, paths over the navigation mesh);
-- it never moves anything or calls the game's operations.
--
-- Usage from an automation script (docs/bot.md):
--   package.path = "<repo>/tools/bot/?.lua;" .. package.path
--   local Bot = require("bot")
--   local bot = Bot.new({ level = 1 })
--   bot:enter_level("SceneKirelsMercenaries", 1)
--   local run = bot:play({ chest = true, kill = "all" })
--   bot:print_story()

local Bot = {}
Bot.__index = Bot

local sqrt, abs, atan, floor, huge = math.sqrt, math.abs, math.atan, math.floor, math.huge
local pi = math.pi

local MAP_SCENES = {
    "SceneKirelsMercenaries",
    "SceneKirelsMercenaries_Map_2",
    "SceneKirelsMercenaries_Map_3",
}
Bot.MAP_SCENES = MAP_SCENES

-- The eye points of a vision cube (children of the cube), in the order it looks.
local EYES = { 1, 2, 3, 4, 5, 7, 8 }

local DEFAULTS = {
    cell = 0.5,                  -- planning grid, metres
    replan = 1.0,                -- seconds of game time between plans
    horizon = 22,                -- metres: a far goal is planned this far at a time
    safety_range = 1.5,          -- metres added to a soldier's ray length
    safety_angle = 0.22,         -- radians added on each side of the eye fan
    body_block = 0.9,            -- metres around a soldier that are never planned through
    danger_cost = 25,            -- extra cost of a grid cell a soldier sees
    predict_turns = false,       -- plan round the view each soldier turns to at her next patrol step
    soon_cost = 6,               -- extra cost of a cell she will see after her next patrol step
    walk_ahead = true,           -- while careful, a patrolling soldier also sees from along the leg she walks or sets off on
    heuristic_weight = 1.2,      -- A* leans on the straight line a little, to plan fast
    hazard_radius = 45,          -- metres: soldiers further away do not shape a plan
    max_wait = 12,               -- seconds she waits in cover for a stretch to clear
    arrive = 0.7,                -- metres: a waypoint is reached
    slow_radius = 1.6,           -- metres: the stick eases off inside this distance
    lookahead = 1.6,             -- metres along the path the stick aims at
    max_expansions = 20000,      -- A* budget per plan
    fast_time = true,            -- press the HUD's time x6 button
    crawl = true,                -- sneak crawling (the crawl button): the eye rays pass over her
    crawl_seen_from = 10.6,      -- metres: crawling, a soldier's rays come down to her from 11.9 m on
    follow_route = false,        -- to the tower point by point along a learnt route (route_kind), not the planner's own way
    timeout = 600,               -- seconds of game time per level
    drag_origin = { 900, 300 },  -- window pixels where camera drags begin (free of widgets)
    tap_point = { 1000, 220 },   -- window pixels of the double taps (right half, free)
    log = print,
}

local function vlen2(x, z) return sqrt(x * x + z * z) end

local function wrap_angle(a)
    while a > pi do a = a - 2 * pi end
    while a < -pi do a = a + 2 * pi end
    return a
end

-- Yaw of a direction on the ground: 0 along +z, growing towards +x.
local function yaw_of(x, z) return atan(x, z) end

local function try(f, ...)
    local ok, a, b, c = pcall(f, ...)
    if ok then return a, b, c end
    return nil
end

local function fmt_time(t) return string.format("%6.1fs", t) end

function Bot.new(opts)
    local self = setmetatable({}, Bot)
    self.o = {}
    for k, v in pairs(DEFAULTS) do self.o[k] = v end
    for k, v in pairs(opts or {}) do self.o[k] = v end
    self.story = {}
    self.kills = {}
    self.events = {}
    return self
end

function Bot:say(text)
    local line = fmt_time(game.time() - (self.t0 or 0)) .. "  " .. text
    self.story[#self.story + 1] = line
    if self.o.verbose then self.o.log("bot: " .. line) end
end

--[[ WHAT A PLAYER LEARNS OF A MAP ]]

-- A small JSON reader for the map generator's route data (objects, arrays, strings, numbers,
-- true, false, null).
local function json_decode(text)
    local pos = 1
    local function ws() pos = text:find("[^ \t\r\n]", pos) or #text + 1 end
    local value
    local function str()
        local out, i = {}, pos + 1
        while true do
            local c = text:sub(i, i)
            if c == "" then error("unterminated string") end
            if c == '"' then break end
            if c == "\\" then
                local e = text:sub(i + 1, i + 1)
                local map = { n = "\n", t = "\t", r = "\r", b = "\b", f = "\f" }
                if e == "u" then
                    out[#out + 1] = utf8.char(tonumber(text:sub(i + 2, i + 5), 16))
                    i = i + 6
                else
                    out[#out + 1] = map[e] or e
                    i = i + 2
                end
            else
                out[#out + 1] = c
                i = i + 1
            end
        end
        pos = i + 1
        return table.concat(out)
    end
    value = function()
        ws()
        local c = text:sub(pos, pos)
        if c == "{" then
            local t = {}
            pos = pos + 1
            ws()
            if text:sub(pos, pos) == "}" then pos = pos + 1 return t end
            while true do
                ws()
                local k = str()
                ws()
                pos = pos + 1 -- ':'
                t[k] = value()
                ws()
                local d = text:sub(pos, pos)
                pos = pos + 1
                if d == "}" then return t end
            end
        elseif c == "[" then
            local t = {}
            pos = pos + 1
            ws()
            if text:sub(pos, pos) == "]" then pos = pos + 1 return t end
            while true do
                t[#t + 1] = value()
                ws()
                local d = text:sub(pos, pos)
                pos = pos + 1
                if d == "]" then return t end
            end
        elseif c == '"' then
            return str()
        elseif text:sub(pos, pos + 3) == "true" then
            pos = pos + 4
            return true
        elseif text:sub(pos, pos + 4) == "false" then
            pos = pos + 5
            return false
        elseif text:sub(pos, pos + 3) == "null" then
            pos = pos + 4
            return nil
        end
        local num = text:match("^-?[%d.]+[eE]?[-+]?%d*", pos)
        if not num then error("bad JSON at " .. pos) end
        pos = pos + #num
        return tonumber(num)
    end
    return value()
end

-- The routes, cover and patrols the map generator wrote for this map (as a player who has
-- played it knows them); nil for a scene it did not write.
function Bot:learn_map()
    local here = debug.getinfo(1, "S").source:match("^@(.*)[/\\]") or "."
    local path = here .. "/../mercenaries-maps/routes/" .. tostring(self.scene) .. ".json"
    local f = io.open(path, "r")
    if not f then return nil end
    local text = f:read("a")
    f:close()
    local ok, data = pcall(json_decode, text)
    if not ok or type(data) ~= "table" then
        self:say("cannot read the routes of " .. tostring(self.scene) .. ": " .. tostring(data))
        return nil
    end
    self.known = data
    return data
end

-- The route to take to the tower: the quiet one while nobody is after her, the short (loud)
-- one when she has to run for it. Only the points she walks to (tubes are crawled through
-- on the generator's plan but are no way for her planner).
function Bot:choose_route()
    local known = self.known
    if not known or not known.routes then return nil end
    local want = (self.pursuers and #self.pursuers > 0) and "loud" or (self.o.route_kind or "quiet")
    for _, r in ipairs(known.routes) do
        if r.kind == want then return r end
    end
    return nil
end

-- Which of the learnt routes the way from here to (x, z) follows: the one whose points lie
-- nearest the mesh's path there (on average, from the point nearest her on).
function Bot:route_along(x, z)
    local known = self.known
    if not known or not known.routes then return nil end
    local corners = try(game.nav_path, self.px, self.py, self.pz, x, self.py, z)
    if not corners or #corners < 2 then return nil end
    local function to_path(px, pz)
        local best = huge
        for k = 1, #corners - 1 do
            local ax, az, bx, bz = corners[k][1], corners[k][3], corners[k + 1][1], corners[k + 1][3]
            local dx, dz = bx - ax, bz - az
            local l2 = dx * dx + dz * dz
            local t = l2 > 0 and math.max(0, math.min(1, ((px - ax) * dx + (pz - az) * dz) / l2)) or 0
            best = math.min(best, vlen2(ax + t * dx - px, az + t * dz - pz))
        end
        return best
    end
    local best, best_d = nil, huge
    for _, r in ipairs(known.routes) do
        local near, ni = huge, 1
        for i, p in ipairs(r.points) do
            local d = vlen2(p[1] - self.px, p[2] - self.pz)
            if d < near then near, ni = d, i end
        end
        local sum, n = 0, 0
        for i = ni, #r.points do
            sum, n = sum + to_path(r.points[i][1], r.points[i][2]), n + 1
        end
        if n > 0 and sum / n < best_d then best, best_d = r, sum / n end
    end
    return best, best_d
end

-- Walks a learnt route's points (from the one nearest ahead of her) with the planner between
-- them, then returns; false when a leg failed.
function Bot:follow_route(r, label)
    local pts = {}
    for _, p in ipairs(r.points) do
        if p[3] ~= "crawl" then pts[#pts + 1] = p end
    end
    -- Start at the point after the nearest one.
    local best, bi = huge, 1
    for i, p in ipairs(pts) do
        local d = vlen2(p[1] - self.px, p[2] - self.pz)
        if d < best then best, bi = d, i end
    end
    self:say(string.format("taking the %s route %s: %s", r.kind, r.name, r.says or ""))
    for i = bi + 1, #pts - 1 do
        if self:ended() or #self.pursuers > 0 then return false end
        if not self:go(pts[i][1], pts[i][2], self.o.route_near or 3.0, nil, label .. " by " .. r.name) then
            return false
        end
    end
    return true
end

--[[ SETTING UP A LEVEL ]]

-- Loads a map scene as the selection screen's start button does after choosing `level`:
-- names the scene and the level, loads the map, and waits for its start-up to settle.
function Bot:enter_level(scene, level)
    game.set_static("LoadingScene.LoadingSceneName", scene)
    game.set_static("AllStaticMemberVariable.mercenaries_level_to_play", level)
    game.load_scene(scene)
    game.step(2)
    self.scene, self.level = scene, level
    self:wait_for_control()
    self:prepare()
end

-- A map may open with a camera flight; play starts once the movement stick is live and the
-- third-person camera is the one in use (at most 30 s of game time).
function Bot:wait_for_control()
    local t_end = game.time() + 30
    -- The flight can be skipped with its button, as a player who has seen it does.
    for _, name in ipairs({ "CanvasCornerRight/ButtonSkipFlight", "ButtonSkipFlight" }) do
        if self:press(name) then break end
    end
    while game.time() < t_end do
        local stick = game.find("HUD/MobileSingleStickControl/MobileJoystick")
        local cam = game.find("FINAL_Camera/GameObjectPivot/MainCamera")
        local stick_on = stick and try(function() return stick:enabled("TouchStick") end)
        local cam_on = cam and try(function() return cam:enabled("Camera") end)
        if (stick_on or not stick) and (cam_on or not cam) then return true end
        game.step(1)
    end
    return false
end

-- Loads a fixture scene that stands in for a map: the scene-name static says which map it
-- plays (vision works only in the three map scenes) and the HUD is brought up the way a map's
-- start-up brings it up.
function Bot:enter_fixture(fixture, as_map, level)
    game.set_static("LoadingScene.LoadingSceneName", as_map or MAP_SCENES[1])
    game.set_static("AllStaticMemberVariable.mercenaries_level_to_play", level or 1)
    game.set_static("AllStaticMemberVariable.treasureState", "to-do")
    game.load_scene(fixture)
    game.step(2)
    for _, op in ipairs({ "showPreviousStuff", "showChallengeOnly", "showTestCanvasCrosshair" }) do
        try(game.call, "SaveGame", "SaveGame", op)
    end
    try(game.call, "SaveGame", "SaveGame", "movestickEnabled", true)
    -- Her stored damage and cool-down for the run, as a map's start-up copies them.
    for stat, getter in pairs({ damage = "getKirelsDamage", cooldown = "getKirelsCooldown" }) do
        local v = try(game.call, "SaveGame", "SaveGame", getter)
        if v then game.set_static("AllStaticMemberVariable.mercenaries_stats_new_" .. stat, v) end
    end
    self.scene, self.level = fixture, level or 1
    self:prepare()
end

function Bot:prepare()
    self.t0 = game.time()
    self.wall0 = game.wall_time()
    self.player = game.find("Player")
    if not self.player then game.fail("bot: the scene has no \"Player\"") end
    self.camera = game.find("FINAL_Camera/GameObjectPivot/MainCamera") or game.find("MainCamera")
    self.grid = {}
    self.path = nil
    self.next_plan = 0
    self.touch = nil
    self.last_touch_begin = -10
    self.alarms = {}
    self.kills = {}
    self.life0 = self:life()
    self.heals = 0
    -- The alerts of an earlier run of the same process (a restart) are not this run's verdict.
    self.alerts0 = #game.alerts()
    self.story = {}
    self.sw, self.sh = game.screen_size()
    self:find_soldiers()
    local _, py = self.player:position()
    self.floor_y = py
    self:look()
    self:say(string.format("start in %s, level %d, %d soldiers", self.scene, self.level, #self.soldiers))
    if self:learn_map() then
        local names = {}
        for _, r in ipairs(self.known.routes or {}) do names[#names + 1] = r.name .. " (" .. r.kind .. ")" end
        self:say("knows the map's routes: " .. table.concat(names, ", "))
    end
    if self.o.fast_time then self:press("HUD/TimeSpeed/ButtonFast") end
end

--[[ THE HUD ]]

-- Presses a HUD button the way a tap does; false when it is not there or not clickable.
function Bot:press(path)
    local b = game.find(path)
    if not b then return false end
    local ok = pcall(function() b:tap() end)
    return ok
end

function Bot:text(path)
    local t = game.find(path)
    if not t then return "" end
    return try(function() return t:text() end) or ""
end

-- The kill button turns red inside a soldier's stealth-kill zone (the button, its caption
-- "TextButtonKill" and its cool-down ring "CoolDownKill" all take the colour).
local function is_red(path)
    local o = game.find(path)
    if not o then return false end
    local r, g = try(function() return o:color() end)
    return r ~= nil and r > 0.9 and g < 0.2
end

function Bot:kill_button_red()
    return is_red("HUD/PreviousStuff/ButtonKill") or is_red("HUD/PreviousStuff/ButtonKill/TextButtonKill") or
        is_red("HUD/PreviousStuff/CoolDownKill")
end

--[[ READING THE SCENE ]]

function Bot:find_soldiers()
    self.soldiers = {}
    for _, npc in ipairs(game.find_tagged("Respawn")) do
        local cube = npc:child(1)
        local range = cube and try(game.get, cube, "RaycastCube", "distanceRaycast")
        if range then
            local s = { obj = npc, cube = cube, name = npc:name(), range = range }
            -- The eye fan relative to the body's facing, measured once: the eyes turn with her.
            local fx, _, fz = npc:forward()
            local base = yaw_of(fx, fz)
            local lo, hi = huge, -huge
            for _, i in ipairs(EYES) do
                local eye = cube:child(i)
                if eye then
                    local ex, _, ez = eye:forward()
                    local rel = wrap_angle(yaw_of(ex, ez) - base)
                    if rel < lo then lo = rel end
                    if rel > hi then hi = rel end
                end
            end
            if lo > hi then lo, hi = -0.4, 0.6 end
            s.fan_lo, s.fan_hi = lo, hi
            self.soldiers[#self.soldiers + 1] = s
        end
    end
    -- Their patrol routes, as the patrol lists them (entry n of the soldiers walks route n).
    local by_name = {}
    for _, s in ipairs(self.soldiers) do by_name[s.name] = s end
    local names = try(game.get, "AIMovement", "AIMovement", "arArrays") or {}
    local routes = try(game.get, "AIMovement", "AIMovement", "arArraysCheckPoint") or {}
    -- Entries of soldiers removed for the level read nil: walk every position, not ipairs.
    for i = 1, math.max(#routes, 51) do
        local path = names[i]
        local s = type(path) == "string" and by_name[path:match("([^/]+)$")]
        if s and type(routes[i]) == "string" then s.route = game.find(routes[i]) end
    end
end

-- Where a soldier turns to at her next patrol step: the waypoint after the marked one.
function Bot:next_waypoint(s)
    local route = s.route
    if not route or not route:exists() then return nil end
    local n, current = 0, nil
    while route:child(n) do
        if route:child(n):name():sub(-1) == "X" then current = n end
        n = n + 1
    end
    if not current or n < 2 then return nil end
    local x, _, z = route:child((current + 1) % n):position()
    return x, z
end

-- Refreshes where each soldier stands and looks, and whether she is dead or alarmed.
function Bot:look()
    local alive = 0
    for _, s in ipairs(self.soldiers) do
        if not s.obj:exists() then
            s.dead = true
        else
            if not s.dead then
                s.dead = try(game.get, s.obj, "AI", "iAmKnockedOut") == true
                if s.dead then self:note_death(s) end
            end
            s.x, s.y, s.z = s.obj:position()
            self:watch_rhythm(s)
            local fx, _, fz = s.obj:forward()
            s.yaw = yaw_of(fx, fz)
            if s.cube:exists() then
                s.ex, s.ey, s.ez = s.cube:position()
                -- The cube stops looking both after an alarm and when a stealth kill silences it;
                -- only an alarm marks her as having seen the player.
                local dv = try(game.call, s.cube, "RaycastCube", "debugVolley") or ""
                local alarmed = dv:match("alarmed=1") ~= nil and try(game.get, s.obj, "AI", "aiHasSeenKirel") == true
                if alarmed and not s.alarmed then
                    s.alarmed = true
                    self.alarms[#self.alarms + 1] = s.name
                    local px, _, pz = self.player:position()
                    local dx, dz = px - (s.ex or s.x), pz - (s.ez or s.z)
                    self:say(string.format("ALARM raised by %s (%.1f m away, %.0f degrees off her facing%s)", s.name,
                        vlen2(dx, dz), math.deg(wrap_angle(yaw_of(dx, dz) - (s.yaw or 0))),
                        self.bold and ", running for it" or (s.saw_her and ", in her view" or ", out of her view")))
                end
            end
        end
        if not s.dead then alive = alive + 1 end
    end
    for _, s in ipairs(self.soldiers) do
        if not s.dead and not s.alarmed and s.ex and self.px then s.saw_her = self:sees(s, self.px, self.pz) end
    end
    self.alive = alive
    local px, py, pz = self.player:position()
    self.px, self.py, self.pz = px, py, pz
    -- Those who saw her come after her (faster than she runs) and strike when next to her:
    -- nearest first.
    local pursuers = {}
    for _, s in ipairs(self.soldiers) do
        if s.alarmed and not s.dead and s.x then
            pursuers[#pursuers + 1] = { s = s, d = vlen2(s.x - px, s.z - pz) }
        end
    end
    table.sort(pursuers, function(a, b) return a.d < b.d end)
    self.pursuers = pursuers
end

-- How many pursuers stand within `r` metres of her.
function Bot:pursuers_within(r)
    local n = 0
    for _, p in ipairs(self.pursuers or {}) do
        if p.d < r then n = n + 1 end
    end
    return n
end

-- A soldier's blow takes this much of a full life bar at this level.
function Bot:blow()
    return 0.02 + 0.004 * (self.level or 1)
end

-- How many of her blows bring down soldier `s` (her damage stat against the level, and what is
-- left of the soldier's health bar).
function Bot:blows_to_fell(s)
    local stat = try(game.static, "AllStaticMemberVariable.mercenaries_stats_new_damage") or 10
    local damage = stat * 0.04 / math.max(1, self.level or 1) * 5
    if damage <= 0 then return huge end
    local health = 1
    local bar = s.obj:child(1)
    bar = bar and bar:child(0)
    bar = bar and bar:child(0)
    if bar then health = (try(function() return bar:scale() end)) or 1 end
    -- A blow that leaves exactly nothing still kills; one that leaves a sliver does not.
    return math.max(1, math.ceil(health / damage - 1e-4))
end

-- Whether fighting the pursuers back pays at this level: a few blows each (about 10 s a blow).
function Bot:fights_back()
    if self.o.fight_back == false then return false end
    local p = self.pursuers and self.pursuers[1]
    local s = p and p.s
    if not s then return false end
    return self:blows_to_fell(s) <= (self.o.fight_blows or 2)
end

-- A reflex while walking: a pursuer within her reach and the blow ready (the cool-down ring full)
-- and worth it: the kill button.
function Bot:react()
    local p = self.pursuers and self.pursuers[1]
    if not p or p.d > (self.o.blow_reach or 2.3) or self.fighting then return false end
    -- Pinned (she has not got a metre further in 4 s with a pursuer at her), she strikes back
    -- whatever it takes: running is not getting her anywhere.
    local now = game.time()
    if not self.pin or vlen2(self.px - self.pin.x, self.pz - self.pin.z) > 1 then
        self.pin = { x = self.px, z = self.pz, t = now }
    end
    local pinned = now - self.pin.t > (self.o.pinned_after or 4)
    if not pinned and not self:fights_back() then return false end
    local ring = game.find("HUD/PreviousStuff/CoolDownKill")
    local ready = not ring or (try(function() return ring:fill() end) or 1) >= 0.999
    if not ready then return false end
    if self:press("HUD/PreviousStuff/ButtonKill") then
        self.blows_struck = (self.blows_struck or 0) + 1
        if not p.s.said_fight then
            p.s.said_fight = true
            self:say(string.format("striking back at %s (%.1f m)", p.s.name, p.d))
        end
        return true
    end
    return false
end

function Bot:note_death(s)
    if s.counted then return end
    s.counted = true
    -- The zone that armed the button may be another soldier's than the one stalked: a death
    -- soon after a press is the press's.
    -- Only a blow fells a soldier who saw her; a stealth kill needs one who did not.
    if not s.alarmed and (self.killing == s or (self.pressed_at and game.time() - self.pressed_at < 12)) then
        self.kills[#self.kills + 1] = s.name
        self:say("stealth kill: " .. s.name)
    elseif self.fighting or s.alarmed then
        self:say("struck down " .. s.name)
    else
        self:say(s.name .. " died")
    end
end

-- Learns each soldier's patrol rhythm by watching her: when she sets off after standing, and
-- how long from one start to the next.
function Bot:watch_rhythm(s)
    local now = game.time()
    if not s.mark or now - s.mark.t >= 0.5 then
        if s.mark then
            local moving = vlen2(s.x - s.mark.x, s.z - s.mark.z) > 0.25
            -- Her walking speed and heading: the leg she is on.
            if moving then
                s.vx, s.vz = (s.x - s.mark.x) / (now - s.mark.t), (s.z - s.mark.z) / (now - s.mark.t)
            else
                s.vx, s.vz = nil, nil
            end
            if moving and not s.moving then
                if s.last_start and now - s.last_start > 4 then s.period = now - s.last_start end
                s.last_start = now
            end
            s.moving = moving
        end
        s.mark = { t = now, x = s.x, z = s.z }
    end
end

-- Whether she is about to set off for her next waypoint: true when her rhythm says so, false
-- when it says not yet, nil while her rhythm is not known.
function Bot:turn_due(s)
    if s.moving then return false end
    if not s.period or not s.last_start then return nil end
    local left = s.last_start + s.period - game.time()
    return left < (self.o.turn_warning or 5) and left > -3
end

-- Crawling, the rays of soldier `s` come down to her from this distance on; for a soldier on
-- the move the ring they meet her in sweeps towards her, so it counts from nearer.
function Bot:crawl_inner(s)
    return self.o.crawl_seen_from - (s.moving and (self.o.crawl_moving_lead or 2.5) or 0)
end

-- Crawling, how far the rays of soldier `s` reach her. While an alarm would cost the treasure,
-- a soldier on the move counts from further out: walking towards her, she sweeps the ring over
-- her faster than a crawl gets out of it.
function Bot:crawl_reach(s)
    local reach = s.range + (self.o.crawl_range_margin or 0.8)
    if self.careful then
        reach = reach + 0.5 + (s.moving and (self.o.crawl_moving_reach or 2.5) or 0)
    end
    return reach
end

-- Whether the soldier `s` could see a point on the ground at (x, z) now, with margins.
function Bot:sees(s, x, z)
    if s.dead or s.alarmed or not s.ex then return false end
    local dx, dz = x - s.ex, z - s.ez
    local d = vlen2(dx, dz)
    local reach = s.range + self.o.safety_range + (self.careful and (self.o.careful_range or 2) or 0)
    if self.crawling then
        -- Her rays end where they are long; only the ring they come down to her in counts.
        reach = self:crawl_reach(s)
    end
    if d > reach then return false end
    if d < self.o.body_block then
        -- Right at her: only her back is safe.
        local rel = wrap_angle(yaw_of(dx, dz) - s.yaw)
        return abs(rel) < 2.0
    end
    -- Crawling, she is below the rays until they have come down to her.
    if self.crawling and d < self:crawl_inner(s) then return false end
    local rel = wrap_angle(yaw_of(dx, dz) - s.yaw)
    local widen = self.o.safety_angle + math.asin(math.min(1, 0.45 / d))
    -- A soldier on the move turns with the corners of her way: while an alarm would cost the
    -- treasure, her view counts wider.
    if self.careful and s.moving then widen = widen + 0.8 end
    if self.careful then widen = widen + (self.o.careful_angle or 0.15) end
    if rel < s.fan_lo - widen or rel > s.fan_hi + widen then return false end
    -- Cover between her eyes and the point hides it.
    local hit, dist = try(game.raycast, s.ex, s.ey, s.ez, dx / d, 0, dz / d, d, true)
    if hit and dist < d - 0.6 then
        local tag = try(function() return hit:tag() end)
        if tag ~= "Player" and tag ~= "Respawn" and tag ~= "Cat" then return false end
    end
    return true
end

-- Where a patrolling soldier will look from on the leg she walks now or sets off on next: points
-- 2 m apart from the end of the leg back to her, each facing the way she walks. She walks
-- faster than a crawl and sweeps the stretch ahead of her in a few seconds, so a player who has
-- watched her beat keeps out of it while she stands at its end, and moves behind her back.
-- The points are laid from the leg's end so they stay the same while she walks (and their
-- drawings stay valid).
function Bot:views_ahead(s)
    if not self.o.walk_ahead or not s.ex or not s.route then return nil end
    local now = game.time()
    if s.views_t == now then return s.views end
    s.views_t, s.views = now, self:leg_views(s)
    return s.views
end

function Bot:leg_views(s)
    local ux, uz, far
    if s.moving and s.vx and vlen2(s.vx, s.vz) > 0.3 then
        local speed = vlen2(s.vx, s.vz)
        ux, uz = s.vx / speed, s.vz / speed
        -- The leg ends at the nearest waypoint ahead on her line.
        local route = s.route
        if route:exists() then
            local n = 0
            while route:child(n) do
                local wx, _, wz = route:child(n):position()
                local along = (wx - s.x) * ux + (wz - s.z) * uz
                local off = abs((wx - s.x) * uz - (wz - s.z) * ux)
                if along > 0.3 and off < 1.5 and (not far or along < far) then far = along end
                n = n + 1
            end
        end
    elseif not s.moving then
        local wx, wz = self:next_waypoint(s)
        if wx then
            far = vlen2(wx - s.x, wz - s.z)
            if far > 0.5 then ux, uz = (wx - s.x) / far, (wz - s.z) / far end
        end
    end
    if not ux or not far or far < 1 then return nil end
    local ox, oz = s.ex - s.x, s.ez - s.z
    local endx, endz = s.x + ux * far, s.z + uz * far
    local views, yaw = {}, yaw_of(ux, uz)
    local k = 0
    while far - 2 * k > 0.5 and k < 40 do
        local t = 2 * k
        views[#views + 1] = { endx - ux * t + ox, endz - uz * t + oz, yaw }
        k = k + 1
    end
    return views
end

function Bot:seen_at(x, z)
    for _, s in ipairs(self.soldiers) do
        if self:sees(s, x, z) then return s end
    end
    -- While an alarm would cost the treasure, also from along the leg a patrolling soldier walks
    -- or sets off on next.
    if self.careful then
        for _, s in ipairs(self.soldiers) do
            local views = not s.dead and not s.alarmed and s.ex and self:views_ahead(s)
            if views then
                local ex, ez, yaw, moving = s.ex, s.ez, s.yaw, s.moving
                local seen = false
                s.moving = true
                for _, v in ipairs(views) do
                    s.ex, s.ez, s.yaw = v[1], v[2], v[3]
                    -- On her line she walks into her, crawling or not.
                    local dx, dz = x - v[1], z - v[2]
                    local along = dx * math.sin(v[3]) + dz * math.cos(v[3])
                    local off = abs(dx * math.cos(v[3]) - dz * math.sin(v[3]))
                    if (along > -1 and along < 2.5 and off < 1.2) or self:sees(s, x, z) then
                        seen = true
                        break
                    end
                end
                s.ex, s.ez, s.yaw, s.moving = ex, ez, yaw, moving
                if seen then return s end
            end
        end
    end
    -- While an alarm would cost the treasure, also where a soldier may turn to look next.
    if self.careful and self.o.predict_turns then
        for _, s in ipairs(self.soldiers) do
            if not s.dead and not s.alarmed and s.ex and self:turn_due(s) == true and
                vlen2(s.x - x, s.z - z) < s.range + self.o.safety_range then
                local wx, wz = self:next_waypoint(s)
                if wx and vlen2(wx - s.x, wz - s.z) > 0.5 then
                    -- Facing her next waypoint, from where she stands and from the waypoint itself
                    -- (she walks there looking that way).
                    local yaw, ex, ez = s.yaw, s.ex, s.ez
                    s.yaw = yaw_of(wx - s.x, wz - s.z)
                    local seen = self:sees(s, x, z)
                    if not seen then
                        s.ex, s.ez = wx + (ex - s.x), wz + (ez - s.z)
                        seen = self:sees(s, x, z)
                    end
                    s.yaw, s.ex, s.ez = yaw, ex, ez
                    if seen then return s end
                end
            end
        end
    end
    return nil
end

--[[ THE PLANNING GRID ]]

local function key(i, j) return i * 65536 + j end

function Bot:cell_of(x, z)
    local c = self.o.cell
    return floor(x / c + 0.5), floor(z / c + 0.5)
end

function Bot:centre(i, j)
    local c = self.o.cell
    return i * c, j * c
end

-- Whether the grid cell lies on the navigation mesh (asked once per cell).
function Bot:walkable(i, j)
    local k = key(i, j)
    local w = self.grid[k]
    if w == nil then
        local x, z = self:centre(i, j)
        -- On the mesh itself (not just near it), and about at her height: the tops of crates and
        -- walls are walkable to the mesh but not to her.
        local mx, my, mz = game.nav_sample(x, self.floor_y + 0.2, z, 1.2)
        w = mx ~= nil and vlen2(mx - x, mz - z) < 0.05
        -- Moving or kinematic boxes (optional cover, barriers) are not part of the mesh, and the
        -- mesh runs on under walls and containers too: a ray down from above her head finds a
        -- low roof over the floor (a tube), one from higher up a solid block standing on it (a
        -- ray that starts inside a box does not meet it).
        if w then
            for _, from in ipairs({ 2.2, 6.5 }) do
                local hit, dist = try(game.raycast, x, my + from, z, 0, -1, 0, from - 0.3, true)
                if hit and dist < from - 0.3 then
                    local tag = try(function() return hit:tag() end)
                    if tag ~= "Player" and tag ~= "Respawn" and tag ~= "Cat" then
                        w = false
                        break
                    end
                end
            end
        end
        self.grid[k] = w
    end
    return w
end

-- A binary heap of {f, i, j}.
local function heap_push(h, item)
    h[#h + 1] = item
    local n = #h
    while n > 1 do
        local p = n // 2
        if h[p][1] <= h[n][1] then break end
        h[p], h[n] = h[n], h[p]
        n = p
    end
end

local function heap_pop(h)
    local top = h[1]
    local last = h[#h]
    h[#h] = nil
    local n = #h
    if n > 0 then
        h[1] = last
        local i = 1
        while true do
            local l, r, m = 2 * i, 2 * i + 1, i
            if l <= n and h[l][1] < h[m][1] then m = l end
            if r <= n and h[r][1] < h[m][1] then m = r end
            if m == i then break end
            h[i], h[m] = h[m], h[i]
            i = m
        end
    end
    return top
end

-- The eight neighbours of a cell: four straight, then four diagonal.
local NI = { 1, -1, 0, 0, 1, 1, -1, -1 }
local NJ = { 0, 0, 1, -1, 1, -1, 1, -1 }

-- The cells each soldier sees, drawn into the grid: only the cells inside the box around her
-- fan are tested, with the same test as sees(), and her drawing is kept while she stands and
-- faces the same way (soldiers stand most of the time), so the rays are cast again only after
-- she moved.
function Bot:cone_cells(s)
    -- Standing soldiers sway a little; a quarter metre and three degrees count as the same.
    local sig = string.format("%d:%d:%d:%s:%s:%s", floor(s.ex * 4 + 0.5), floor(s.ez * 4 + 0.5),
        floor(s.yaw * 20 + 0.5), tostring(self.crawling), tostring(s.moving), tostring(self.careful))
    if s.cone_sig == sig then return s.cone end
    local reach = self.crawling and self:crawl_reach(s) or s.range + self.o.safety_range
    local minx, maxx, minz, maxz = s.ex, s.ex, s.ez, s.ez
    local widen = self.o.safety_angle + 0.35
    for a = s.fan_lo - widen, s.fan_hi + widen + 1e-6, 0.1 do
        local x, z = s.ex + reach * math.sin(s.yaw + a), s.ez + reach * math.cos(s.yaw + a)
        if x < minx then minx = x end
        if x > maxx then maxx = x end
        if z < minz then minz = z end
        if z > maxz then maxz = z end
    end
    -- How far she sees along each of a fan of directions three degrees apart: cover stops
    -- a direction where it stands (other people do not: they move).
    local a0 = s.fan_lo - widen
    local steps = math.ceil((s.fan_hi + widen - a0) / 0.05)
    local clear = {}
    for n = 0, steps do
        local a = s.yaw + a0 + n * 0.05
        local dx, dz = math.sin(a), math.cos(a)
        local hit, dist = try(game.raycast, s.ex, s.ey, s.ez, dx, 0, dz, reach, true)
        local tag = hit and try(function() return hit:tag() end)
        clear[n] = (hit and tag ~= "Player" and tag ~= "Respawn" and tag ~= "Cat") and dist or reach
    end
    local i0, j0 = self:cell_of(minx, minz)
    local i1, j1 = self:cell_of(maxx, maxz)
    local cells = {}
    local inner = self:crawl_inner(s)
    local base_widen = self.o.safety_angle
    for i = i0, i1 do
        for j = j0, j1 do
            local x, z = self:centre(i, j)
            local dx, dz = x - s.ex, z - s.ez
            local d = vlen2(dx, dz)
            if d <= reach then
                local rel = wrap_angle(yaw_of(dx, dz) - s.yaw)
                local w = d < 0.5 and 1 or base_widen + math.asin(math.min(1, 0.45 / d))
                if d < self.o.body_block then
                    if abs(rel) < 2.0 then cells[#cells + 1] = key(i, j) end
                elseif self.crawling and d < inner then
                    -- Under her rays.
                elseif rel >= s.fan_lo - w and rel <= s.fan_hi + w then
                    local n = math.max(0, math.min(steps, floor((rel - a0) / 0.05)))
                    local m = math.min(steps, n + 1)
                    if d <= math.min(clear[n], clear[m]) + 0.3 then cells[#cells + 1] = key(i, j) end
                end
            end
        end
    end
    s.cone, s.cone_sig = cells, sig
    return cells
end

-- What a plan avoids: the cells seen now by soldiers within `radius` of her, and the cells
-- next to every living soldier.
function Bot:hazards(radius)
    -- One drawing serves every plan of the same moment.
    local now = game.time()
    if self.hazard_cache and now - self.hazard_cache.t < 0.25 then
        local hc = self.hazard_cache
        return hc.seen, hc.blocked, hc.soon
    end
    local seen, blocked, soon = {}, {}, {}
    local r2 = radius * radius
    local c = self.o.cell
    local reach = math.ceil(self.o.body_block / c)
    for _, s in ipairs(self.soldiers) do
        if not s.dead and s.x then
            local dx, dz = s.x - self.px, s.z - self.pz
            if not s.alarmed and s.ex and dx * dx + dz * dz < r2 then
                -- Where she will look after her next patrol step costs less than where she looks.
                local wx, wz
                if self.o.predict_turns then wx, wz = self:next_waypoint(s) end
                local due = self:turn_due(s)
                if wx and due ~= false and vlen2(wx - s.x, wz - s.z) > 0.5 then
                    local yaw = s.yaw
                    s.yaw = yaw_of(wx - s.x, wz - s.z)
                    local saved_cone, saved_sig = s.cone, s.cone_sig
                    s.cone, s.cone_sig = s.next_cone, s.next_sig
                    -- About to turn: as good as seen. Not known yet: a little dearer.
                    for _, k in ipairs(self:cone_cells(s)) do
                        if due then seen[k] = seen[k] or s else soon[k] = true end
                    end
                    s.next_cone, s.next_sig = s.cone, s.cone_sig
                    -- And from the waypoint, where she will stand looking that way.
                    local ex, ez = s.ex, s.ez
                    s.ex, s.ez = wx + (ex - s.x), wz + (ez - s.z)
                    s.cone, s.cone_sig = s.dest_cone, s.dest_sig
                    for _, k in ipairs(self:cone_cells(s)) do
                        if due then seen[k] = seen[k] or s else soon[k] = true end
                    end
                    s.dest_cone, s.dest_sig = s.cone, s.cone_sig
                    s.ex, s.ez = ex, ez
                    s.cone, s.cone_sig, s.yaw = saved_cone, saved_sig, yaw
                end
                for _, k in ipairs(self:cone_cells(s)) do seen[k] = s end
                -- Careful, the stretch a patrolling soldier walks or sets off on counts as seen already.
                local views = self.careful and self:views_ahead(s)
                if views then
                    local ex, ez, yaw, moving = s.ex, s.ez, s.yaw, s.moving
                    local saved_cone, saved_sig = s.cone, s.cone_sig
                    s.moving = true
                    s.ahead_cones = s.ahead_cones or {}
                    for n, v in ipairs(views) do
                        local cache = s.ahead_cones[n] or {}
                        s.ahead_cones[n] = cache
                        s.ex, s.ez, s.yaw = v[1], v[2], v[3]
                        s.cone, s.cone_sig = cache.cone, cache.sig
                        for _, k in ipairs(self:cone_cells(s)) do seen[k] = seen[k] or s end
                        cache.cone, cache.sig = s.cone, s.cone_sig
                    end
                    s.ex, s.ez, s.yaw, s.moving = ex, ez, yaw, moving
                    s.cone, s.cone_sig = saved_cone, saved_sig
                end
            end
            -- Running for it, she pushes past whoever is in the way; a pursuer is at her heels
            -- whatever she does, so the cells round her are not closed either.
            local si, sj = self:cell_of(s.x, s.z)
            local r = (self.bold or s.alarmed) and -1 or reach
            for i = si - r, si + r do
                for j = sj - r, sj + r do
                    local x, z = self:centre(i, j)
                    -- Never her own cell: a soldier who comes close must not shut her in.
                    if vlen2(x - s.x, z - s.z) < self.o.body_block and vlen2(x - self.px, z - self.pz) > 0.6 then
                        blocked[key(i, j)] = true
                    end
                end
            end
        end
    end
    -- Places to keep out of for now (the tower's goal volume while the chest or kills remain).
    for _, a in ipairs(self.avoid or {}) do
        local ai, aj = self:cell_of(a.x, a.z)
        local r = math.ceil(a.r / c)
        for i = ai - r, ai + r do
            for j = aj - r, aj + r do
                local x, z = self:centre(i, j)
                if vlen2(x - a.x, z - a.z) < a.r and vlen2(x - self.px, z - self.pz) > 0.6 then blocked[key(i, j)] = true end
            end
        end
    end
    self.hazard_cache = { t = now, seen = seen, blocked = blocked, soon = soon }
    return seen, blocked, soon
end

local function unkey(k)
    local i, j = k // 65536, k % 65536
    if j > 32767 then
        j = j - 65536
        i = i + 1
    end
    return i, j
end

-- Plans over the grid from the player to (gx, gz), paying extra for cells a soldier sees.
-- `accept(i, j, seen)` may end the search early at a cell it accepts (used to flee to safety).
-- Returns a list of {x, z, seen} points, or nil; when the search runs out of budget, the way to
-- the cell nearest the goal.
function Bot:plan(gx, gz, accept)
    local si, sj = self:cell_of(self.px, self.pz)
    -- Pushed off the mesh (against a wall, onto a ledge): plan from the nearest cell on it.
    if not self:walkable(si, sj) then
        local found = false
        for r = 1, 4 do
            for di = -r, r do
                for dj = -r, r do
                    if not found and (abs(di) == r or abs(dj) == r) and self:walkable(si + di, sj + dj) then
                        si, sj, found = si + di, sj + dj, true
                    end
                end
            end
            if found then break end
        end
    end
    local ti, tj = self:cell_of(gx, gz)
    local seen, blocked, soon = self:hazards(self.o.hazard_radius or 45)
    local cost_seen = self.bold and 0.5 or self.o.danger_cost
    local cost_soon = self.bold and 0 or self.o.soon_cost
    local c = self.o.cell
    local weight = accept and 0 or (self.o.heuristic_weight or 1.2)
    local function h(i, j) return weight * vlen2(i - ti, j - tj) * c end
    local grid = self.grid
    local function walk(i, j)
        local w = grid[i * 65536 + j]
        if w == nil then w = self:walkable(i, j) end
        return w
    end
    local open, g, from = {}, {}, {}
    local sk = key(si, sj)
    g[sk] = 0
    heap_push(open, { h(si, sj), si, sj })
    local expansions, found = 0, nil
    local best, best_h = sk, h(si, sj)
    while #open > 0 do
        local cur = heap_pop(open)
        local i, j = cur[2], cur[3]
        local k = key(i, j)
        local gk = g[k]
        if cur[1] - h(i, j) <= gk + 1e-6 then
            if (i == ti and j == tj) or (accept and accept(i, j, seen)) then
                found = k
                break
            end
            local hk = h(i, j)
            if hk < best_h then best, best_h = k, hk end
            expansions = expansions + 1
            if expansions > self.o.max_expansions then break end
            for n = 1, 8 do
                local di, dj = NI[n], NJ[n]
                local ni, nj = i + di, j + dj
                local nk = ni * 65536 + nj
                local diag = n > 4
                if not blocked[nk] and walk(ni, nj) and (not diag or (walk(i + di, j) and walk(i, j + dj))) then
                    local step = (diag and 1.4142 or 1) * c
                    local cost = gk + step * (seen[nk] and (1 + cost_seen) or (soon[nk] and (1 + cost_soon) or 1))
                    if g[nk] == nil or cost < g[nk] then
                        g[nk] = cost
                        from[nk] = k
                        heap_push(open, { cost + h(ni, nj), ni, nj })
                    end
                end
            end
        end
    end
    if not found then
        if accept or best == sk then return nil end
        found = best
    end
    local cells = {}
    local k = found
    while k do
        cells[#cells + 1] = k
        k = from[k]
    end
    local pts = {}
    for idx = #cells, 1, -1 do
        local i, j = unkey(cells[idx])
        local x, z = self:centre(i, j)
        pts[#pts + 1] = { x, z, seen[cells[idx]] ~= nil }
    end
    if not accept and found == key(ti, tj) then pts[#pts + 1] = { gx, gz, false } end
    return pts
end

-- Whether the straight line between two points stays on walkable cells.
function Bot:clear_line(x1, z1, x2, z2)
    local d = vlen2(x2 - x1, z2 - z1)
    local n = math.max(1, math.ceil(d / (self.o.cell * 0.5)))
    for k = 1, n do
        local t = k / n
        local i, j = self:cell_of(x1 + (x2 - x1) * t, z1 + (z2 - z1) * t)
        if not self:walkable(i, j) then return false end
    end
    return true
end

--[[ MOVING ]]

-- The camera's facing on the ground, and its right.
function Bot:camera_axes()
    local cam = self.camera
    if not cam or not cam:exists() then cam = game.find("MainCamera") end
    if not cam then return 0, 1, 1, 0 end
    local fx, _, fz = cam:forward()
    local l = vlen2(fx, fz)
    if l < 1e-4 then return 0, 1, 1, 0 end
    fx, fz = fx / l, fz / l
    return fx, fz, fz, -fx
end

-- Holds the stick so that she runs towards (x, z) relative to the camera, easing off near it.
function Bot:steer(x, z, speed)
    local dx, dz = x - self.px, z - self.pz
    local d = vlen2(dx, dz)
    if d < 0.05 then
        game.stick(0, 0)
        return d
    end
    dx, dz = dx / d, dz / d
    local fx, fz, rx, rz = self:camera_axes()
    local mag = speed or math.max(0.45, math.min(1, d / self.o.slow_radius))
    game.stick((dx * rx + dz * rz) * mag, (dx * fx + dz * fz) * mag)
    self.heading_x, self.heading_z = dx, dz
    return d
end

function Bot:stop()
    game.stick(0, 0)
end

-- Camera turning by a held drag on the right half: the further the finger from where the drag
-- began, the faster the pivot turns. yaw_rate and pitch_rate are in -1..1.
function Bot:drag(yaw_rate, pitch_rate)
    local ox, oy = self.o.drag_origin[1], self.o.drag_origin[2]
    local now = game.time()
    -- One event per frame for the finger: a touch that begins and moves within one frame
    -- would begin where it moved to, and the drag would turn from there.
    if self.touch_frame == now then return end
    self.touch_frame = now
    if not self.touch then
        -- A touch that begins within 0.4 s of another on the right half would be a double tap.
        if now - self.last_touch_begin < 0.5 then return end
        game.touch(7, "began", ox, oy)
        self.touch = { x = ox, y = oy }
        self.last_touch_begin = now
        return
    end
    local x = ox + 220 * math.max(-1, math.min(1, yaw_rate))
    local y = oy - 160 * math.max(-1, math.min(1, pitch_rate or 0))
    game.touch(7, "moved", x, y)
    self.touch.x, self.touch.y = x, y
end

function Bot:release_drag()
    if self.touch and self.touch_frame ~= game.time() then
        self.touch_frame = game.time()
        game.touch(7, "ended", self.touch.x, self.touch.y)
        self.touch = nil
    end
end

-- Turns the camera towards a ground direction while tilting it at pitch_rate (-1..1, up is
-- positive); true once it looks within `tolerance` radians of that direction.
function Bot:turn_camera_to(dx, dz, tolerance, pitch_rate)
    local fx, fz = self:camera_axes()
    local err = wrap_angle(yaw_of(dx, dz) - yaw_of(fx, fz))
    local aligned = abs(err) < (tolerance or 0.25)
    pitch_rate = pitch_rate or 0
    if aligned and pitch_rate == 0 then
        self:release_drag()
        return true
    end
    self:drag(aligned and 0 or math.max(-1, math.min(1, err / 0.8)), pitch_rate)
    return aligned
end

-- How far the camera looks down (radians, positive down).
function Bot:camera_pitch()
    local cam = self.camera
    if not cam or not cam:exists() then return 0 end
    local _, fy = cam:forward()
    return -math.asin(math.max(-1, math.min(1, fy)))
end

-- Two quick taps on the right half of the screen (the interaction prompts' double tap).
function Bot:double_tap()
    self:release_drag()
    local x, y = self.o.tap_point[1], self.o.tap_point[2]
    while game.time() - self.last_touch_begin < 0.5 do game.step(1) end
    game.touch(8, "began", x, y)
    game.step(1)
    game.touch(8, "ended", x, y)
    game.touch(9, "began", x, y)
    game.step(1)
    game.touch(9, "ended", x, y)
    game.step(1)
    self.last_touch_begin = game.time()
end

--[[ GOING SOMEWHERE UNSEEN ]]

-- Walks to (x, z) keeping out of the soldiers' sight: follows a plan that avoids the cells
-- they see, waits in safety while the next stretch is seen, flees to safety when she is.
-- `near` is how close counts as there. `until_fn()` may end the walk early (true).
-- Returns true when there, false on timeout or when no way is found.
-- Whether she is down on the ground: her body (capsule) is low while she crawls. (The crawl
-- flag of the statics outlives a scene, so a level started again may find it set.)
function Bot:is_crawling()
    local h = try(game.get, self.player, "CapsuleCollider", "height")
    if type(h) == "number" then return h < 1.0 end
    return try(game.static, "AllStaticMemberVariable.currentlyCrawling") == true
end

-- Crawls or stands up with the crawl button (nothing inside a tube, where she cannot stand).
function Bot:set_crawl(on)
    local now = self:is_crawling()
    for _ = 1, 2 do
        if now == on or (now and try(game.static, "AllStaticMemberVariable.preventToStayUpFromCrawling")) then break end
        if not self:press("HUD/PreviousStuff/ButtonCrawl") then break end
        now = self:is_crawling()
    end
    if now ~= self.crawling then
        self.hazard_cache = nil
        if self.crawling ~= nil or now then self:say(now and "crawling" or "standing up") end
    end
    self.crawling = now
end

function Bot:go(x, z, near, until_fn, label)
    near = near or self.o.arrive
    -- A goal off the mesh (the middle of a trigger volume, a spot inside a tower) is walked to
    -- by its nearest point on the mesh.
    if not self:walkable(self:cell_of(x, z)) then
        local mx, _, mz = try(game.nav_sample, x, self.py or self.floor_y, z, 4)
        if mx then
            near = math.max(near, 0.5)
            x, z = mx, mz
        end
    end
    local deadline = game.time() + (self.o.leg_timeout or 240)
    local waiting = false
    -- Progress towards the goal: with none for `patience` seconds the sneaking has failed
    -- (every way is watched), and she runs for it.
    local best_d, best_t = huge, game.time()
    self.bold = self.force_bold or false
    while game.time() < deadline do
        if self:ended() then return false end
        self:look()
        self:mind_life()
        self:react()
        if until_fn and until_fn() then return true end
        -- Sneaking, she crawls; running for it (or run after), she stands.
        self:set_crawl(self.o.crawl and not self.bold and #self.pursuers == 0 and not self.standing)
        local d = vlen2(x - self.px, z - self.pz)
        if d <= near then
            self:stop()
            self.bold = false
            return true
        end
        local now = game.time()
        if #self.pursuers > 0 and (not self.said_pursuit or now - self.said_pursuit >= 10) then
            self.said_pursuit = now
            self:say(string.format("pursued by %d (nearest %.1f m), life %.0f%%, %.0f m to %s at (%.1f, %.1f)",
                #self.pursuers, self.pursuers[1].d, 100 * (self:life() or 0) / math.max(1e-3, self.life0 or 1), d,
                label or "go", self.px, self.pz))
        end
        if d < best_d - 1 then
            best_d, best_t = d, now
        elseif not self.bold and now - best_t > (self.o.patience or 25) * (self.crawling and 2 or 1) then
            if self.careful then
                -- No running while an alarm would cost the treasure: say who is in the way.
                self.blocked_by = self:watcher_ahead()
                self:stop()
                return false
            end
            self.bold = true
            self.next_plan = now
            self:say("every way is watched: running for " .. (label or "it"))
        elseif not self.bold and not self.careful and self:pursued() then
            -- Soldiers who saw her run faster than she does and strike every few seconds at her
            -- heels; she cannot shake them off or fight them here: the quickest way there is the
            -- safest now, views or not (a few more pursuers cost less than the time spent sneaking).
            self.bold = true
            self.next_plan = now
            self:say("pursued: running for " .. (label or "it"))
        end
        if not self.path or now >= self.next_plan then
            local lx, lz = self:local_goal(x, z)
            self.path = self:plan(lx, lz)
            self.path_i = 1
            self.next_plan = now + self.o.replan
            if not self.path then
                -- No plan over the grid (hemmed in): the mesh's own path, straight on.
                local corners = try(game.nav_path, self.px, self.py, self.pz, x, self.py, z)
                if corners and #corners >= 2 then
                    self.path = {}
                    for k = 2, #corners do self.path[#self.path + 1] = { corners[k][1], corners[k][3], false } end
                    self.path_i = 1
                end
                if not self.said_no_way or now - self.said_no_way > 10 then
                    self:say("no way to " .. (label or string.format("(%.1f, %.1f)", x, z)) ..
                        (self.path and ": straight along the mesh" or ""))
                    self.said_no_way = now
                end
                if not self.path then
                    self:stop()
                    game.wait(0.5)
                end
            end
        end
        if self.path then
            local path = self.path
            -- Advance along the path past points already reached.
            while self.path_i < #path and vlen2(path[self.path_i][1] - self.px, path[self.path_i][2] - self.pz) < self.o.arrive do
                self.path_i = self.path_i + 1
            end
            -- Pure pursuit: aim at the furthest point within the lookahead.
            local aim = self.path_i
            for k = self.path_i + 1, math.min(#path, self.path_i + 12) do
                if vlen2(path[k][1] - self.px, path[k][2] - self.pz) > self.o.lookahead then break end
                if not self:clear_line(self.px, self.pz, path[k][1], path[k][2]) then break end
                aim = k
            end
            -- Stuck against something: plan again and aim at the very next point.
            if self.stuck_check == nil or now >= self.stuck_check.t + 1.0 then
                if self.stuck_check and vlen2(self.px - self.stuck_check.x, self.pz - self.stuck_check.z) < 0.25 and
                    not waiting then
                    self.next_plan = now
                    aim = math.min(#path, self.path_i)
                end
                self.stuck_check = { t = now, x = self.px, z = self.pz }
            end
            local ax, az = path[aim][1], path[aim][2]
            local seen_here = self:seen_at(self.px, self.pz)
            -- Is the stretch ahead seen right now?
            local ahead_seen = false
            for k = self.path_i, math.min(#path, self.path_i + 4) do
                if self:seen_at(path[k][1], path[k][2]) then
                    ahead_seen = true
                    break
                end
            end
            if self.bold then
                ahead_seen, seen_here = false, false
            end
            -- Pursued by soldiers she cannot fight off, waiting lets them catch up and strike:
            -- she waits only a moment for a watched stretch to clear, then crosses it.
            local max_wait = self.o.max_wait
            if not self.careful and self:pursued() then max_wait = self.o.pursued_wait or 1.0 end
            if ahead_seen and not seen_here and not (waiting and now - waiting > max_wait) then
                if not waiting then
                    self:say("waiting in cover")
                    waiting = now
                end
                self:stop()
                self.next_plan = math.min(self.next_plan, now + 0.6)
            elseif ahead_seen and not seen_here and self.careful then
                self.blocked_by = self:watcher_ahead()
                self:stop()
                return false
            elseif ahead_seen and not seen_here then
                -- Waited long enough: the stretch ahead stays seen, so across it, quickly.
                if not self.dashing then self:say("no cover left: running across") end
                self.dashing = true
                self:steer(ax, az, 1)
            elseif seen_here then
                waiting = false
                if not self.flee or now - self.flee.t > 0.4 then
                    local fx, fz = self:flee_point()
                    self.flee = { t = now, x = fx, z = fz }
                end
                local fx, fz = self.flee.x, self.flee.z
                if fx and vlen2(fx - self.px, fz - self.pz) > 0.3 then
                    self:steer(fx, fz, 1)
                else
                    self:steer(ax, az, 1)
                end
            else
                waiting = false
                self.dashing = false
                -- Full speed along the way, easing off only towards the end.
                local speed = math.max(0.45, math.min(1, d / self.o.slow_radius))
                self:steer(ax, az, speed)
                self:turn_camera_to(ax - self.px, az - self.pz, 0.6)
            end
        end
        game.step(1)
    end
    self:stop()
    return false
end

-- Whether a pursuer she does not fight back is near enough to catch her while she waits.
function Bot:pursued()
    local p = self.pursuers and self.pursuers[1]
    if not p or p.d > (self.o.pursuit_radius or 20) then return false end
    return not self:fights_back()
end

-- Stands where she is for `seconds` of game time (or until `until_fn()`), minding her life and
-- striking back at pursuers worth it.
function Bot:hold(seconds, until_fn)
    self:stop()
    local t_end = game.time() + seconds
    while game.time() < t_end and not self:ended() do
        self:look()
        self:mind_life()
        self:react()
        if until_fn and until_fn() then return true end
        game.step(1)
    end
    return until_fn == nil
end

-- The soldier who sees the next stretch of the plan, if one does.
function Bot:watcher_ahead()
    local path = self.path
    if not path then return nil end
    for k = self.path_i or 1, math.min(#path, (self.path_i or 1) + 20) do
        local s = self:seen_at(path[k][1], path[k][2])
        if s then return s end
    end
    return nil
end

-- Far goals are planned a stretch at a time: the point `horizon` metres along the mesh's own
-- path towards the goal (the grid search then stays small).
function Bot:local_goal(x, z)
    local horizon = self.o.horizon or 22
    if vlen2(x - self.px, z - self.pz) <= horizon then return x, z end
    local corners = try(game.nav_path, self.px, self.py, self.pz, x, self.py, z)
    if not corners or #corners < 2 then return x, z end
    local left = horizon
    for k = 2, #corners do
        local ax, az = corners[k - 1][1], corners[k - 1][3]
        local bx, bz = corners[k][1], corners[k][3]
        local seg = vlen2(bx - ax, bz - az)
        if seg >= left then
            local t = left / seg
            return ax + (bx - ax) * t, az + (bz - az) * t
        end
        left = left - seg
    end
    return x, z
end

-- The nearest unseen walkable point, found over the grid.
function Bot:flee_point()
    -- A cell nobody sees, with none of its neighbours seen either (a body's width of margin).
    local pts = self:plan(self.px, self.pz, function(i, j, seen)
        for di = -1, 1 do
            for dj = -1, 1 do
                if seen[key(i + di, j + dj)] then return false end
            end
        end
        return true
    end)
    if pts and #pts > 0 then
        local p = pts[#pts]
        return p[1], p[2]
    end
    return nil
end

--[[ THE RUN'S END ]]

function Bot:life()
    local img = game.find("LifeOfChallengeOnly")
    img = img and img:child(0)
    img = img and img:child(0)
    if not img then return nil end
    return try(function() return img:fill() end)
end

-- The fill of a soldier's cool-down bar (over her head; she strikes when it is full), or nil.
local function cooldown_fill(s)
    local bar = s.obj:child(1)
    bar = bar and bar:child(0)
    bar = bar and bar:child(1)
    if not bar then return nil end
    return (try(function() return bar:scale() end))
end

-- Low on life: the heal button (twice a run in Mercenaries; it fills the bar again). Read every
-- frame: several pursuers may strike within a second. She heals when the blows about to land
-- could empty the bar: one for every pursuer next to her whose cool-down bar is (nearly) full,
-- at least one; so a heal is neither spent early nor too late.
function Bot:mind_life()
    if (self.heals or 0) >= 2 then return end
    -- The bar's fill at the start is her whole life for this run (the life stat / 100).
    local life = self:life()
    if not life then return end
    if not self.life0 then self.life0 = life end
    local near, due = 0, 0
    for _, p in ipairs(self.pursuers or {}) do
        if p.d < (self.o.strike_watch or 3.5) then
            near = near + 1
            local cd = cooldown_fill(p.s)
            if not cd or cd >= (self.o.strike_due or 0.9) then due = due + 1 end
        end
    end
    local threshold = self:blow() * math.max(1, due) + 0.005
    if self.o.heal_below then threshold = math.max(threshold, self.o.heal_below * (self.life0 or 1)) end
    if life <= threshold and life < (self.life0 or 1) then
        if self:press("HUD/PreviousStuff/ButtonHeal") then
            self.heals = (self.heals or 0) + 1
            self:say(string.format("healing at %.0f%% life (%d pursuers close, %d about to strike)",
                life * 100 / math.max(1e-3, self.life0 or 1), near, due))
        end
    end
end

function Bot:ended()
    if self.finished then return true end
    local alerts = game.alerts()
    for n = (self.alerts0 or 0) + 1, #alerts do
        local grade = alerts[n]:match("Congratulations: You receive the (%u+) BADGE")
        if grade then
            self.grade = grade
            self.finished = true
            return true
        end
    end
    local go = game.find("HUD/GameOverScreen")
    if go and go:active() then
        self.finished = true
        return true
    end
    return false
end

--[[ THE PARTS OF A RUN ]]

-- The soldier to kill next: the nearest one alive who has not seen her.
function Bot:next_victim()
    local best, bd = nil, huge
    for _, s in ipairs(self.soldiers) do
        if not s.dead and not s.alarmed and not s.given_up and s.x then
            local d = vlen2(s.x - self.px, s.z - self.pz)
            if d < bd then best, bd = s, d end
        end
    end
    return best
end

-- Sneaks up behind `s` and presses the kill button once it turns red.
function Bot:stealth_kill(s)
    self.killing = s
    self:say("stalking " .. s.name)
    local tries = 0
    local deadline = game.time() + (self.o.kill_timeout or 90)
    while not s.dead and not s.alarmed and game.time() < deadline do
        if self:ended() then return false end
        self:look()
        -- Behind her, a little to the side of her back.
        local bx, bz = s.x - 1.2 * math.sin(s.yaw), s.z - 1.2 * math.cos(s.yaw)
        local there = self:go(bx, bz, 0.8, function()
            return s.dead or s.alarmed or self:kill_button_red()
        end, "behind " .. s.name)
        if s.dead or s.alarmed then break end
        -- Close in on her back.
        local t_end = game.time() + 3
        while game.time() < t_end and not self:kill_button_red() and not s.dead do
            self:look()
            self:mind_life()
            -- Careful, not into another soldier's view either (the close-in is a straight walk).
            local watcher = self:seen_at(self.px, self.pz)
            if watcher == s or (watcher and self.careful) or self:in_keep_out(self.px, self.pz, 0.6) then break end
            self:steer(s.x, s.z, 0.5)
            game.step(1)
        end
        self:stop()
        -- The kill stands her up: not while another soldier would see her standing there.
        local wait_end = game.time() + (self.o.kill_wait or 6)
        while self.crawling and self:kill_button_red() and game.time() < wait_end and self:seen_standing(s) do
            game.step(1)
            self:look()
            self:mind_life()
        end
        if self:kill_button_red() then
            self:press("HUD/PreviousStuff/ButtonKill")
            self.pressed_at = game.time()
            local kill_end = game.time() + 12
            while game.time() < kill_end and not s.dead do
                game.step(1)
                self:look()
                self:mind_life()
            end
        end
        tries = tries + 1
        if tries >= 4 or not there then break end
    end
    local done = s.dead
    if not done then
        s.given_up = true
        self:say("gave up on " .. s.name)
    end
    self.killing = nil
    return done
end

-- Whether a soldier other than `victim` would see her where she is if she stood up.
function Bot:seen_standing(victim)
    local crawling = self.crawling
    self.crawling = false
    local seen = nil
    for _, s in ipairs(self.soldiers) do
        if s ~= victim and self:sees(s, self.px, self.pz) then
            seen = s
            break
        end
    end
    self.crawling = crawling
    return seen
end

-- Whether a point lies within `margin` of a place to keep out of.
function Bot:in_keep_out(x, z, margin)
    for _, a in ipairs(self.avoid or {}) do
        if vlen2(x - a.x, z - a.z) < a.r + (margin or 0) then return true end
    end
    return false
end

-- Takes a soldier who has not seen her from behind, not caring who else sees her now: up to
-- her back and the kill button as soon as it turns red. Returns when she is dead, has seen her
-- (a blow's business then) or the kill failed.
function Bot:kill_from_behind(s, deadline)
    while not s.dead and not s.alarmed and game.time() < deadline and not self:ended() do
        self:look()
        self:mind_life()
        if self:kill_button_red() then
            self:press("HUD/PreviousStuff/ButtonKill")
            self.pressed_at = game.time()
            local kill_end = game.time() + 12
            while game.time() < kill_end and not s.dead and not self:ended() do
                game.step(1)
                self:look()
                self:mind_life()
            end
            return
        end
        local bx, bz = s.x - 1.0 * math.sin(s.yaw), s.z - 1.0 * math.cos(s.yaw)
        local t = game.time()
        if vlen2(bx - self.px, bz - self.pz) > 0.6 then
            local old_bold = self.bold
            self:go(bx, bz, 0.5, function() return s.dead or s.alarmed or self:kill_button_red() end,
                "behind " .. s.name)
            self.bold = old_bold
        end
        if game.time() == t then
            -- At her back (or as near as the floor goes): close in at a walk until the button turns red.
            self:steer(s.x, s.z, 0.5)
            game.step(1)
        end
    end
end

-- Fights a soldier face to face: walks up to her (one who saw her comes anyway) and presses
-- the kill button for a blow whenever its cool-down ring is full, until she falls. A blow
-- finds only a soldier who has seen her; one who has not is taken from behind.
function Bot:melee(s)
    self:say("fighting " .. s.name)
    self.fighting = s
    -- Blows are struck standing, and face to face: straight up to her, seen or not (the chest
    -- is behind her by now, and one who saw her comes to her anyway).
    self.standing = true
    self.force_bold = true
    self:set_crawl(false)
    local deadline = game.time() + (self.o.melee_timeout or 90)
    local ring = game.find("HUD/PreviousStuff/CoolDownKill")
    while not s.dead and game.time() < deadline and not self:ended() do
        self:look()
        self:mind_life()
        local d = vlen2(s.x - self.px, s.z - self.pz)
        if not s.alarmed then
            self:kill_from_behind(s, deadline)
        elseif d > 1.8 then
            local old_bold = self.bold
            self:go(s.x, s.z, 1.6, function() return s.dead or vlen2(s.x - self.px, s.z - self.pz) < 1.6 end, s.name)
            self.bold = old_bold
        else
            self:stop()
            local ready = not ring or (try(function() return ring:fill() end) or 1) >= 0.999
            if ready then self:press("HUD/PreviousStuff/ButtonKill") end
            game.step(1)
        end
    end
    self.fighting = nil
    self.standing = false
    self.force_bold = false
    if s.dead then
        self.melee_kills = (self.melee_kills or 0) + 1
    else
        self:say("could not bring down " .. s.name)
    end
    return s.dead
end

-- The chest that is still in the map, and the part of it the prompt looks at.
function Bot:find_chest()
    for n = 1, 3 do
        local c = game.find("Treassure" .. n)
        if c then
            local lid = nil
            local function scan(o, depth)
                if lid or depth > 4 then return end
                if o:tag() == "Treasure Box" then lid = o return end
                local i = 0
                while true do
                    local ch = o:child(i)
                    if not ch then break end
                    scan(ch, depth + 1)
                    i = i + 1
                end
            end
            scan(c, 0)
            return c, lid or c
        end
    end
    return nil
end

function Bot:prompt()
    return self:text("HUD/CanvasCrosshair/TextInformationCrosshair")
end

-- Walks up to the chest unseen, looks at it until the prompt offers to open it, double-taps.
function Bot:open_chest()
    local chest, lid = self:find_chest()
    if not chest then
        self:say("no treasure chest in the map")
        return false
    end
    local cx, _, cz = lid:position()
    self:say("going for " .. chest:name())
    -- Standing spots: on her side of the chest at a few distances, then round its other sides.
    local spots = { { 0, 1.6 }, { 0, 2.2 }, { 0, 1.1 }, { 0, 3.0 }, { 1.57, 1.6 }, { -1.57, 1.6 }, { 3.14, 1.6 },
        { 0, 4.2 } }
    local dx0, dz0 = self.px - cx, self.pz - cz
    if vlen2(dx0, dz0) < 0.01 then dx0, dz0 = 0, -1 end
    local side = yaw_of(dx0, dz0)
    -- An alarm on the way has lost the treasure already: no use sneaking on to the chest.
    local function lost() return game.static("AllStaticMemberVariable.treasureState") == "failed" end
    for attempt = 1, #spots do
        if lost() then
            self.careful = false
            self:say("the treasure is lost to an alarm: giving up " .. chest:name())
            return false
        end
        local a = side + spots[attempt][1]
        local dx, dz, d = math.sin(a), math.cos(a), 1
        local stand = spots[attempt][2]
        if self:in_keep_out(cx + dx / d * stand, cz + dz / d * stand, 0.5) then goto next_spot end
        self.careful = true
        self.blocked_by = nil
        local there = self:go(cx + dx / d * stand, cz + dz / d * stand, 0.5, lost, chest:name())
        local blocker = self.blocked_by
        local rounds = 0
        while not there and blocker and not blocker.dead and not blocker.alarmed and rounds < 5 and not lost() do
            -- Someone watches the way: take her from behind first, then try again.
            self:say(blocker.name .. " watches the way to " .. chest:name())
            self:stealth_kill(blocker)
            self.careful = true
            self.blocked_by = nil
            there = self:go(cx + dx / d * stand, cz + dz / d * stand, 0.5, lost, chest:name())
            blocker = self.blocked_by
            rounds = rounds + 1
        end
        self.careful = false
        if not there and self:ended() then return false end
        if lost() then goto next_spot end
        self:stop()
        -- Look at it: turn towards it, then sweep the view up and down until the prompt shows.
        local t_end = game.time() + 8
        local sweep = -1
        local aligned_once = false
        while game.time() < t_end do
            self:look()
            local p = self:prompt()
            if p:find("Open Treasure Box", 1, true) then
                self:double_tap()
                -- Opened when the treasure state moves on (or the lid is gone); a prompt that only
                -- went away (she turned) is tried again.
                local opened = false
                for _ = 1, 10 do
                    game.step(1)
                    if game.static("AllStaticMemberVariable.treasureState") ~= "to-do" or not lid:exists() then
                        opened = true
                        break
                    end
                end
                if opened then
                    self:release_drag()
                    local state = game.static("AllStaticMemberVariable.treasureState")
                    self:say("opened " .. chest:name() .. " (treasure " .. tostring(state) .. ")")
                    self.chest_opened = true
                    return true
                end
            else
                -- Face it, then tilt the view slowly up and down over it.
                local pitch = self:camera_pitch()
                if pitch > 0.75 then sweep = 1 elseif pitch < -0.1 then sweep = -1 end
                if self:turn_camera_to(cx - self.px, cz - self.pz, 0.06, aligned_once and 0.12 * sweep or 0) then
                    aligned_once = true
                end
            end
            game.step(1)
        end
        self:release_drag()
        ::next_spot::
    end
    self:say("could not open " .. chest:name())
    return false
end

-- The tower's goal volume: the object that carries the goal trigger, else one of the usual names.
function Bot:find_tower()
    local with = try(game.find_with, "TriggerMercenariesEndingMission1")
    if with and #with > 0 then return with[1] end
    for _, name in ipairs(self.o.tower_names or { "TowerGoal", "Tower", "BotGoal" }) do
        local t = game.find(name)
        if t then return t end
    end
    return nil
end

-- Keeps the plans out of a goal volume (a box collider) until play() heads for it.
function Bot:keep_off(volume)
    local tx, _, tz = volume:position()
    local size = try(game.get, volume, "BoxCollider", "size")
    local sx, _, sz = volume:scale()
    local half = (type(size) == "table" and size[1]) and 0.5 * math.max(size[1] * sx, size[3] * sz) or 2
    self.avoid = { { x = tx, z = tz, r = self.o.tower_keep_out or (half * 1.42 + 1.2) } }
    self.hazard_cache = nil
end

--[[ A WHOLE RUN ]]

-- Plays the level: optionally the chest (first, while no alarm is up), optionally stealth kills
-- ("all", a number, or none), then the tower. Returns a summary table.
function Bot:play(plan)
    plan = plan or {}
    local tower = plan.goal or self:find_tower()
    -- Until the chest and the kills are done, the tower's goal volume would end the run early.
    if tower and (plan.chest or plan.kill) then self:keep_off(tower) end
    if plan.chest then self:open_chest() end
    if plan.kill then
        local wanted = plan.kill == "all" and huge or plan.kill
        local done = 0
        -- A soldier given up on the way to the chest was given up under the chest's care (no
        -- running, no alarm); with the chest behind her she is worth stalking again.
        for _, s in ipairs(self.soldiers) do s.given_up = nil end
        while done < wanted and not self:ended() do
            self:look()
            local s = self:next_victim()
            if not s then break end
            if self:stealth_kill(s) then done = done + 1 end
        end
        -- Those who saw her cannot be taken from behind any more: blows with the kill button.
        -- One she could not reach is tried again once the others are down (from elsewhere, the
        -- way clear of them).
        if plan.kill == "all" then
            for _ = 1, 2 do
                for _, s in ipairs(self.soldiers) do
                    if not s.dead and not self:ended() then self:melee(s) end
                end
            end
        end
    end
    self.avoid = nil
    self.hazard_cache = nil
    if tower and not self:ended() then
        local tx, _, tz = tower:position()
        self:say("heading for " .. tower:name())
        local route = self.o.follow_route and self:choose_route()
        if route then
            self:follow_route(route, tower:name())
        else
            local along, off = self:route_along(tx, tz)
            if along then
                self:say(string.format("the way to %s follows the %s route %s (%.1f m off it on average)",
                    tower:name(), along.kind, along.name, off))
            end
        end
        local there = self:go(tx, tz, plan.goal_radius or 0.6, function() return self:ended() end, tower:name())
        if not there and not self:ended() then
            -- Sneaking ran out of time (every way stayed watched): straight for it now.
            self:say("out of time sneaking: running for " .. tower:name())
            self.force_bold = true
            self:go(tx, tz, plan.goal_radius or 0.6, function() return self:ended() end, tower:name())
            self.force_bold = false
        end
        -- Into the volume and wait for the verdict.
        local t_end = game.time() + 5
        while game.time() < t_end and not self:ended() do
            self:look()
            self:steer(tx, tz, 0.5)
            game.step(1)
        end
        self:stop()
    elseif not tower then
        self:say("no tower in the map")
    end
    return self:summary()
end

function Bot:summary()
    self:look()
    local game_time = game.time() - self.t0
    local wall = game.wall_time() - self.wall0
    local kills = 0
    for _, s in ipairs(self.soldiers) do if s.dead then kills = kills + 1 end end
    return {
        kills = kills,
        stealth_kills = #self.kills,
        alarms = #self.alarms,
        grade = self.grade,
        treasure = try(game.static, "AllStaticMemberVariable.treasureState"),
        left = try(game.static, "AllStaticMemberVariable.getRemainingNumberOfNPCs"),
        game_time = game_time,
        wall_time = wall,
        ratio = wall > 0 and game_time / wall or 0,
        finished = self.grade ~= nil,
        life = self:life(),
        x = self.px, z = self.pz,
    }
end

-- The story of the run, a few lines.
function Bot:print_story(summary)
    summary = summary or self:summary()
    local log = self.o.log
    log(string.format("bot story: %s level %d", self.scene or "?", self.level or 0))
    for _, line in ipairs(self.story) do log("  " .. line) end
    log(string.format("  kills: %d (%d stealth)%s", summary.kills, summary.stealth_kills,
        #self.kills > 0 and (": " .. table.concat(self.kills, ", ")) or ""))
    log("  alarm: " .. (#self.alarms > 0 and table.concat(self.alarms, ", ") or "none"))
    log("  treasure: " .. tostring(summary.treasure))
    log("  grade: " .. (summary.grade or "none (the tower was not reached)"))
    if summary.life then
        log(string.format("  life left: %.0f%%", summary.life * 100 / ((self.life0 and self.life0 > 0) and self.life0 or 1)))
    end
    log(string.format("  game time %.1f s, wall time %.2f s, %.1f times real time", summary.game_time,
        summary.wall_time, summary.ratio))
end

return Bot
