-- A run on the first Mercenaries map to be recorded and replayed: after the
-- opening flight she walks with the stick among the patrols while a finger
-- turns the camera, fingers on the HUD speed time up and back, the first
-- soldier on the list is killed by a call, and the run goes on for a while
-- with the soldiers patrolling and watching.
local function check(cond, what)
  if not cond then game.fail(what) end
end

local function touch_button(path, finger)
  local b = game.find(path)
  check(b ~= nil and b:active(), "button " .. path .. " is shown")
  local x, y, w, h = b:rect()
  game.touch(finger, "began", x + w / 2, y + h / 2)
  game.step(2)
  game.touch(finger, "ended", x + w / 2, y + h / 2)
  game.step(2)
end

game.wait(4.0)
local soldiers = game.find_tagged("Respawn")
check(#soldiers > 10, "the map has its soldiers, " .. #soldiers)
local x0, _, z0 = game.find("Player"):position()

game.stick(0, 1)
game.step(60)
game.touch(3, "began", 1000, 360)
for i = 1, 10 do
  game.touch(3, "moved", 1000 + 10 * i, 360)
  game.step(2)
end
game.touch(3, "ended", 1100, 360)
game.stick(0.6, 0.8)
game.step(60)
game.stick()

touch_button("HUD/TimeSpeed/ButtonFast", 5)
game.wait(3.0)
touch_button("HUD/TimeSpeed/ButtonNormal", 6)

local victim = soldiers[1]:name()
game.call(victim, "AI", "makeThisDie")
check(game.get(victim, "AI", "iAmKnockedOut"), victim .. " is dead")
game.wait(3.0)

local x1, _, z1 = game.find("Player"):position()
check(math.abs(x1 - x0) + math.abs(z1 - z0) > 0.5, "the stick moved her")
