-- The bot sneaks up behind a soldier on watch, presses the kill button once it turns red (the
-- stealth-kill zone on her back), and walks on to the goal post: one stealth kill, no alarm.
-- Once before her first patrol step, once just after it, when she has turned.
local here = debug.getinfo(1, "S").source:match("^@(.*)[/\\]") or "."
package.path = here .. "/../../tools/bot/?.lua;" .. package.path
local Bot = require("bot")

local cases = {
    { start_after = 0, what = "while she keeps watch" },
    { start_after = 28, what = "after her patrol step" },
}
for _, case in ipairs(cases) do
    local bot = Bot.new({ verbose = os.getenv("BOT_VERBOSE") ~= nil, fast_time = false })
    bot:enter_fixture("BotYardKill")
    if #(game.find_with("TriggerStealthKill")) == 0 then
        print("BOT SKIPPED: the soldier carries no stealth-kill zone (TriggerStealthKill) yet")
        return
    end
    game.wait(case.start_after)
    local victim = bot.soldiers[1]
    if not bot:stealth_kill(victim) then game.fail(case.what .. ": the bot did not stealth-kill " .. victim.name) end
    local gx, _, gz = game.find("BotGoal"):position()
    local reached = bot:go(gx, gz, 0.8, nil, "the goal post")
    local run = bot:summary()
    bot:print_story(run)
    if #bot.kills ~= 1 then game.fail(case.what .. ": the bot counted " .. #bot.kills .. " stealth kills, not 1") end
    if run.alarms > 0 then game.fail(case.what .. ": the bot raised the alarm") end
    if not reached then game.fail(case.what .. ": the bot did not reach the goal post after the kill") end
end
