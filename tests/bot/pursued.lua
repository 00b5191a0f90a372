-- Seen by a soldier, the bot meets her pursuit as the level allows: at level 1 one blow of the
-- kill button fells her, so it strikes her down when she comes close; at level 30 it would take
-- fifteen, so it runs for the goal post without sneaking. Either way it arrives alive.
local here = debug.getinfo(1, "S").source:match("^@(.*)[/\\]") or "."
package.path = here .. "/../../tools/bot/?.lua;" .. package.path
local Bot = require("bot")

local function story_has(bot, text)
    for _, line in ipairs(bot.story) do
        if line:find(text, 1, true) then return true end
    end
    return false
end

local cases = {
    { level = 1, strikes_back = true },
    { level = 30, strikes_back = false },
}
for _, case in ipairs(cases) do
    local what = "level " .. case.level
    local bot = Bot.new({ verbose = os.getenv("BOT_VERBOSE") ~= nil, fast_time = false })
    bot:enter_fixture("BotYardKill", nil, case.level)
    local soldier = bot.soldiers[1]
    if not soldier then game.fail("BotYardKill has no soldier") end
    -- She keeps watch facing north: walk round her cover into her view, a few metres before her.
    local ways = { { soldier.x - 2.5, soldier.z }, { soldier.x + 0.3, soldier.z + 5 } }
    local t_end = game.time() + 20
    local way = 1
    while game.time() < t_end and not soldier.alarmed do
        bot:look()
        if bot:steer(ways[way][1], ways[way][2], 1) < 0.6 and way < #ways then way = way + 1 end
        game.step(1)
    end
    bot:stop()
    if not soldier.alarmed then game.fail(what .. ": walking into her view did not raise the alarm") end
    local gx, _, gz = game.find("BotGoal"):position()
    local reached = bot:go(gx, gz, 0.8, nil, "the goal post")
    -- Then she stays a while where her pursuer can reach her.
    bot:hold(15, function() return soldier.dead end)
    local run = bot:summary()
    bot:print_story(run)
    if not reached then game.fail(what .. ": the bot did not reach the goal post") end
    if (run.life or 0) <= 0 then game.fail(what .. ": the bot died") end
    if case.strikes_back then
        if not soldier.dead then game.fail(what .. ": the bot did not strike down its pursuer") end
        if not story_has(bot, "struck down " .. soldier.name) then game.fail(what .. ": the story misses the blow") end
    else
        if not story_has(bot, "pursued: running for") then game.fail(what .. ": the bot did not run for it") end
        if soldier.dead then game.fail(what .. ": one blow felled a level-30 soldier") end
    end
end
