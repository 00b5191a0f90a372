-- The headless demo: starts the game the way the application starts, visits
-- the home, walks around, tries the Mercenaries gate and the skill tree, lets
-- the bot play a level of the first map, and prints what happens on the way.
local function say(fmt, ...) print(string.format("[%6.2fs] " .. fmt, game.time(), ...)) end

local function waitFor(sceneName, seconds)
  local limit = game.time() + seconds
  local last = game.scene()
  while game.time() < limit do
    game.wait(0.25)
    if game.scene() ~= last then
      last = game.scene()
      say("scene: %s", last)
    end
    if last == sceneName then return true end
  end
  return false
end

local function press(name)
  local b = game.find(name)
  if not (b and b:clickable()) then
    say("%s is not there to tap", name)
    return false
  end
  say("tap %s", name)
  b:tap()
  return true
end

say("scene: %s", game.scene())
waitFor("KirelOrvoIntro", 5)

if press("ButtonKirelsHome") and waitFor("SceneKirelsHome", 15) then
  local player = game.find("Player")
  if player then
    local x, y, z = player:position()
    say("Kirel stands at (%.2f, %.2f, %.2f); pushing the stick forward for 2 s", x, y, z)
    game.stick(0, 1)
    game.wait(2)
    game.stick()
    x, y, z = player:position()
    say("Kirel walked to (%.2f, %.2f, %.2f)", x, y, z)
  end
  local money = game.find("TextMoney")
  if money then say("money on the statistics panel: %s", money:text()) end
end

-- Back to the start screen the way the menu's exit does it: through the loading scene.
game.set_static("AllStaticMemberVariable.skipAdsOnce", true)
game.set_static("LoadingScene.LoadingSceneName", "KirelOrvoIntro")
game.load_scene("KirelOrvoLoadingScene")
waitFor("KirelOrvoIntro", 15)

if press("ButtonMercenaries") then
  game.wait(3)
  if game.alert() ~= "" then say("alert: %s", game.alert()) end
  waitFor("SceneKirelsMercenariesSelection", 10)
end

-- Then a level of the first map, played by the bot the way a player does: the stick, the touch
-- camera and the HUD buttons (tools/bot, docs/bot.md).
local here = debug.getinfo(1, "S").source:match("^@(.*)[/\\]") or "."
package.path = here .. "/../tools/bot/?.lua;" .. package.path
local found, Bot = pcall(require, "bot")
if found then
  say("Mercenaries, map 1, level 1: the bot plays it")
  local bot = Bot.new({})
  bot:enter_level("SceneKirelsMercenaries", 1)
  local run = bot:play({})
  bot:print_story(run)
else
  say("the bot module is not there (%s)", tostring(Bot))
end

local sounds = game.sounds()
say("%d sounds played; the first ones:", #sounds)
for i = 1, math.min(#sounds, 8) do print("           " .. sounds[i]) end
local lines = game.log()
say("%d log lines; the last ones:", #lines)
for i = math.max(1, #lines - 12), #lines do print("           " .. lines[i]) end
say("demo over in scene %s", game.scene())
