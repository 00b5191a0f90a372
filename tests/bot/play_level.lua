-- One Mercenaries level played by the bot, chosen by the environment: BOT_MAP (1..3),
-- BOT_LEVEL (1..30) and BOT_GOAL ("finish": reach the tower alive, any badge; "gold": open the
-- chest without an alarm and leave no soldier alive, then the tower). A map that does not hold
-- what a level needs yet (soldiers, a tower) is skipped with a line saying what is missing.
local here = debug.getinfo(1, "S").source:match("^@(.*)[/\\]") or "."
package.path = here .. "/../../tools/bot/?.lua;" .. package.path
local Bot = require("bot")

local map = tonumber(os.getenv("BOT_MAP") or "1")
local level = tonumber(os.getenv("BOT_LEVEL") or "1")
local goal = os.getenv("BOT_GOAL") or "finish"
local scene = Bot.MAP_SCENES[map]
if not scene then game.fail("BOT_MAP must be 1, 2 or 3, not " .. tostring(os.getenv("BOT_MAP"))) end

local bot = Bot.new({ verbose = os.getenv("BOT_VERBOSE") ~= nil })
bot:enter_level(scene, level)

local missing = {}
if #bot.soldiers == 0 then missing[#missing + 1] = "no soldiers" end
if not bot:find_tower() then missing[#missing + 1] = "no tower with its goal trigger" end
if goal == "gold" and not bot:find_chest() then missing[#missing + 1] = "no treasure chest" end
if #missing > 0 then
    print(string.format("BOT SKIPPED: %s has %s yet", scene, table.concat(missing, ", ")))
    return
end

local run = bot:play({ chest = goal == "gold", kill = goal == "gold" and "all" or nil })
bot:print_story(run)
if not run.finished then
    game.fail(string.format("%s level %d: the bot did not reach the tower (it stands at %.1f, %.1f)", scene, level,
        run.x or 0, run.z or 0))
end
if goal == "gold" and run.grade ~= "GOLD" then
    game.fail(string.format("%s level %d: the bot earned %s, not gold (treasure %s, %s soldiers left)", scene, level,
        tostring(run.grade), tostring(run.treasure), tostring(run.left)))
end
