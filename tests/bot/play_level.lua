-- One Mercenaries level played by the bot, chosen by the environment: BOT_MAP (1..3),
-- BOT_LEVEL (1..30) and BOT_GOAL ("finish": reach the tower alive, any badge; "silver": open
-- the chest without an alarm, then the tower; "gold": open the chest without an alarm and leave
-- no soldier alive, then the tower). A map that does not hold
-- what a level needs yet (soldiers, a tower) is skipped with a line saying what is missing.
local here = debug.getinfo(1, "S").source:match("^@(.*)[/\\]") or "."
package.path = here .. "/../../tools/bot/?.lua;" .. package.path
local Bot = require("bot")

local map = tonumber(os.getenv("BOT_MAP") or "1")
local level = tonumber(os.getenv("BOT_LEVEL") or "1")
local goal = os.getenv("BOT_GOAL") or "finish"
local scene = Bot.MAP_SCENES[map]
if not scene then game.fail("BOT_MAP must be 1, 2 or 3, not " .. tostring(os.getenv("BOT_MAP"))) end

local verbose = os.getenv("BOT_VERBOSE") ~= nil
-- BOT_ROUTE: the route kind to take to the tower ("quiet", "loud"), or "none" for the planner alone.
local route = os.getenv("BOT_ROUTE")
local options = { verbose = verbose }
if route == "none" then options.follow_route = false elseif route then options.route_kind = route end
local bot = Bot.new(options)
bot:enter_level(scene, level)

local missing = {}
if #bot.soldiers == 0 then missing[#missing + 1] = "no soldiers" end
if not bot:find_tower() then missing[#missing + 1] = "no tower with its goal trigger" end
if goal ~= "finish" and not bot:find_chest() then missing[#missing + 1] = "no treasure chest" end
if goal == "gold" and #(game.find_with("TriggerStealthKill")) == 0 then
    missing[#missing + 1] = "no stealth-kill zones on the soldiers"
end
if #missing > 0 then
    print(string.format("BOT SKIPPED: %s has %s yet", scene, table.concat(missing, ", ")))
    return
end

if goal ~= "gold" and goal ~= "silver" then
    local run = bot:play({})
    bot:print_story(run)
    if not run.finished then
        game.fail(string.format("%s level %d: the bot did not reach the tower (it stands at %.1f, %.1f)", scene, level,
            run.x or 0, run.z or 0))
    end
    return
end

-- Gold: the chest without an alarm, every soldier dead, then the tower; silver: the chest
-- without an alarm, then the tower. Which chest stays is drawn at each start, so, as a player
-- does, the bot starts the level again when the chest cost an alarm or a soldier got away (at
-- most `tries` starts).
local wanted = goal == "gold" and "GOLD" or "SILVER"
local tries = tonumber(os.getenv("BOT_TRIES") or "8")
local wall0 = game.wall_time()
for attempt = 1, tries do
    if attempt > 1 then
        bot = Bot.new(options)
        bot:enter_level(scene, level)
    end
    local chest = bot:find_chest()
    bot:keep_off(bot:find_tower())
    local opened = bot:open_chest()
    local treasure = game.static("AllStaticMemberVariable.treasureState")
    if opened and treasure == "done" then
        local run = bot:play({ kill = goal == "gold" and "all" or nil })
        bot:print_story(run)
        if run.grade == wanted or (run.grade == "GOLD" and wanted == "SILVER") then
            print(string.format("%s at start %d of %d (%.1f s of wall time in all)", goal, attempt, tries,
                game.wall_time() - wall0))
            return
        end
        print(string.format("start %d (%s): %s, %s soldiers left; again", attempt, chest and chest:name() or "?",
            tostring(run.grade), tostring(run.left)))
    else
        bot:print_story(bot:summary())
        print(string.format("start %d (%s): the chest %s; again", attempt, chest and chest:name() or "?",
            opened and "was opened after an alarm" or treasure == "failed" and "was lost to an alarm" or
                "was not opened"))
    end
end
game.fail(string.format("%s level %d: no %s in %d starts", scene, level, goal, tries))
