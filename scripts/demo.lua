-- The headless demo: starts the game the way the application starts and
-- walks through the first scenes, printing what happens on the way.
local function say(fmt, ...) print(string.format(fmt, ...)) end

local function settle(seconds)
  local before = game.scene()
  game.wait(seconds)
  if game.scene() ~= before then say("[%6.2fs] scene: %s", game.time(), game.scene()) end
end

say("[%6.2fs] scene: %s", game.time(), game.scene())
settle(1.0)
settle(1.0)

local function press(name)
  local b = game.find(name)
  if b and b:clickable() then
    say("[%6.2fs] tap %s", game.time(), name)
    b:tap()
    return true
  end
  return false
end

-- Visit the home and come back, if the start screen offers it.
for _, step in ipairs({"ButtonHome", "ButtonStartStoryMode", "ButtonSkillTree"}) do
  if press(step) then
    for _ = 1, 10 do settle(0.5) end
    break
  end
end

local lines = game.log()
say("-- %d log lines; the last ones:", #lines)
for i = math.max(1, #lines - 15), #lines do print("   " .. lines[i]) end
say("[%6.2fs] demo over in scene %s", game.time(), game.scene())
