-- The bot crosses the yard to the goal post while a soldier patrols across its middle, using
-- the stick alone: it must get there without raising the alarm, whether it sets off before
-- she walks, as she starts walking east or half-way through her walk. A player who runs
-- straight across is seen, so the soldier does watch the way.
local here = debug.getinfo(1, "S").source:match("^@(.*)[/\\]") or "."
package.path = here .. "/../../tools/bot/?.lua;" .. package.path
local Bot = require("bot")

local verbose = os.getenv("BOT_VERBOSE") ~= nil

-- The control: straight across with a full stick.
do
    local bot = Bot.new({ verbose = verbose, fast_time = false })
    bot:enter_fixture("BotYardPatrol")
    local t_end = game.time() + 8
    while game.time() < t_end do
        bot:look()
        bot:steer(0, 11, 1)
        game.step(1)
    end
    bot:stop()
    if #bot.alarms == 0 then game.fail("running straight across was not seen: the yard does not test sneaking") end
end

local cases = {
    { start_after = 0, what = "before she walks" },
    { start_after = 27, what = "as she starts walking east" },
    { start_after = 33, what = "while she walks east" },
}
for _, case in ipairs(cases) do
    local bot = Bot.new({ verbose = verbose, fast_time = false })
    bot:enter_fixture("BotYardPatrol")
    game.wait(case.start_after)
    local gx, _, gz = game.find("BotGoal"):position()
    local reached = bot:go(gx, gz, 0.8, nil, "the goal post")
    local run = bot:summary()
    bot:print_story(run)
    if not reached then
        game.fail(string.format("setting off %s the bot did not reach the goal post: it stands at (%.1f, %.1f)",
            case.what, run.x, run.z))
    end
    if run.alarms > 0 then game.fail("setting off " .. case.what .. " the bot raised the alarm") end
end
