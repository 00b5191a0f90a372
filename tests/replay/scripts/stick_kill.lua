-- A short run to be recorded and replayed: in the home with two soldiers, she
-- walks with the stick, a finger turns the camera, a finger on the HUD's fast
-- button speeds time up and one on the normal button slows it again, she
-- jumps, one soldier is killed by a call, and the game saves.
local function check(cond, what)
  if not cond then game.fail(what) end
end

-- A finger on a button, where a player's would be.
local function touch_button(path, finger)
  local b = game.find(path)
  check(b ~= nil and b:active(), "button " .. path .. " is shown")
  local x, y, w, h = b:rect()
  game.touch(finger, "began", x + w / 2, y + h / 2)
  game.step(2)
  game.touch(finger, "ended", x + w / 2, y + h / 2)
  game.step(2)
end

game.wait(1.0)
game.set_static("LoadingScene.LoadingSceneName", "SceneKirelsHome")
game.call("SaveGame", "SaveGame", "movestickEnabled", true)
local x0, _, z0 = game.find("Player"):position()

-- Forward, then a curve to the left with a finger dragging on the right half.
game.stick(0, 1)
game.step(40)
game.touch(3, "began", 1000, 360)
for i = 1, 10 do
  game.touch(3, "moved", 1000 - 12 * i, 360)
  game.step(2)
end
game.touch(3, "ended", 880, 360)
game.stick(-0.7, 0.7)
game.step(30)
game.stick()

touch_button("HUD/TimeSpeed/ButtonFast", 5)
check(game.time_scale() > 1, "the fast button speeds time up, scale " .. game.time_scale())
game.stick(0.4, -1)
game.step(20)
game.stick()
touch_button("HUD/TimeSpeed/ButtonNormal", 6)
check(game.time_scale() == 1, "the normal button brings time back")
touch_button("HUD/PreviousStuff/ButtonJump", 7)
game.wait(1.0)

game.call("Soldier_A", "AI", "makeThisDie")
check(game.get("Soldier_A", "AI", "iAmKnockedOut"), "soldier A is dead")
game.wait(2.0)
game.call("SaveGame", "SaveGame", "doAutoSave")
game.step(5)

local x1, _, z1 = game.find("Player"):position()
local moved = math.abs(x1 - x0) + math.abs(z1 - z0)
check(moved > 0.5, "the stick moved her, by " .. moved)
check(not game.get("Soldier_B", "AI", "iAmKnockedOut"), "soldier B lives")
