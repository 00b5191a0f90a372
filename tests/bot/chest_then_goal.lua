-- The bot opens the locked chest through the interaction prompt (it looks at the lid until the
-- prompt offers "Open Treasure Box" and double-taps the right half of the screen), then walks
-- to the goal post, all without an alarm: the treasure goal is done and the lid can no longer
-- be targeted.
local here = debug.getinfo(1, "S").source:match("^@(.*)[/\\]") or "."
package.path = here .. "/../../tools/bot/?.lua;" .. package.path
local Bot = require("bot")

local bot = Bot.new({ verbose = os.getenv("BOT_VERBOSE") ~= nil, fast_time = false })
bot:enter_fixture("BotYardPatrol")
local _, lid = bot:find_chest()
if not bot:open_chest() then game.fail("the bot did not open the chest") end
local gx, _, gz = game.find("BotGoal"):position()
local reached = bot:go(gx, gz, 0.8, nil, "the goal post")
local run = bot:summary()
bot:print_story(run)
if not reached then game.fail("the bot did not reach the goal post after the chest") end
if run.alarms > 0 then game.fail("the bot raised the alarm") end
if run.treasure ~= "done" then game.fail("the treasure goal reads '" .. tostring(run.treasure) .. "', not done") end
if pcall(function() return lid:enabled("BoxCollider") end) then game.fail("the opened lid still has its box collider") end
local unlocked = false
for _, clip in ipairs(game.sounds()) do unlocked = unlocked or clip:find("unlock", 1, true) ~= nil end
if not unlocked then game.fail("no lock sound was played: " .. table.concat(game.sounds(), ", ")) end
