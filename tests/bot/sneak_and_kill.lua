-- The bot sneaks up behind a soldier on watch, presses the kill button once it turns red (the
-- stealth-kill zone on her back), and walks on to the goal post: one stealth kill, no alarm.
-- Once before her first patrol step, once just after it, when she has turned. Then the last
-- fight of a gold run: a soldier who never saw her is fought with `melee` from her side, where a
-- blow would find nobody (blows reach only soldiers who saw her); she is taken from behind.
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

do
    local bot = Bot.new({ verbose = os.getenv("BOT_VERBOSE") ~= nil, fast_time = false })
    bot:enter_fixture("BotYardKill")
    local victim = bot.soldiers[1]
    -- From her side, where standing next to her neither arms the kill button nor lets a blow land.
    if not bot:go(victim.x - 2.5, victim.z, 0.5, nil, "her side") then game.fail("melee: the bot did not reach her side") end
    local t0 = game.time()
    local felled = bot:melee(victim)
    local run = bot:summary()
    bot:print_story(run)
    if not felled then game.fail("melee: the bot did not bring down " .. victim.name .. ", who never saw her") end
    if run.alarms > 0 or #bot.kills ~= 1 then
        game.fail(string.format("melee: %d alarms and %d stealth kills, not a kill from behind", run.alarms, #bot.kills))
    end
    if game.time() - t0 > 40 then game.fail(string.format("melee: the kill took %.0f s", game.time() - t0)) end
end
