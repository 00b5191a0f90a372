-- The bot crosses a yard of 51 soldiers on short patrols (the load of a level-30 map) to the
-- goal post. Sneaking is tried first; where every way is watched it runs for it, so alarms may
-- happen here, but it must get across. The story ends with the game-time to wall-time ratio.
local here = debug.getinfo(1, "S").source:match("^@(.*)[/\\]") or "."
package.path = here .. "/../../tools/bot/?.lua;" .. package.path
local Bot = require("bot")

local bot = Bot.new({ verbose = os.getenv("BOT_VERBOSE") ~= nil })
bot:enter_fixture("BotYardCrowd")
if #bot.soldiers ~= 51 then game.fail("the crowd yard holds " .. #bot.soldiers .. " soldiers, not 51") end
local gx, _, gz = game.find("BotGoal"):position()
local reached = bot:go(gx, gz, 0.8, nil, "the goal post")
local run = bot:summary()
bot:print_story(run)
if not reached then game.fail(string.format("the bot did not cross the yard: it stands at (%.1f, %.1f)", run.x, run.z)) end
