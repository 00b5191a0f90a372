-- The bot sneaks up behind a soldier on watch, presses the kill button once it turns red (the
-- stealth-kill zone on her back), and walks on to the goal post: one stealth kill, no alarm.
local here = debug.getinfo(1, "S").source:match("^@(.*)[/\\]") or "."
package.path = here .. "/../../tools/bot/?.lua;" .. package.path
local Bot = require("bot")

local bot = Bot.new({ verbose = os.getenv("BOT_VERBOSE") ~= nil, fast_time = false })
bot:enter_fixture("BotYardKill")
if #(game.find_with("TriggerStealthKill")) == 0 then
    print("BOT SKIPPED: the soldier carries no stealth-kill zone (TriggerStealthKill) yet")
    return
end
local victim = bot.soldiers[1]
if not bot:stealth_kill(victim) then game.fail("the bot did not stealth-kill " .. victim.name) end
local gx, _, gz = game.find("BotGoal"):position()
local reached = bot:go(gx, gz, 0.8, nil, "the goal post")
local run = bot:summary()
bot:print_story(run)
if #bot.kills ~= 1 then game.fail("the bot counted " .. #bot.kills .. " stealth kills, not 1") end
if run.alarms > 0 then game.fail("the bot raised the alarm") end
if not reached then game.fail("the bot did not reach the goal post after the kill") end
