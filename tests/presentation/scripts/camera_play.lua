-- The third-person camera as a player meets it on a Mercenaries map: it never
-- comes nearer than 1.5 m to her head nor behind a wall when she walks towards
-- it or crawls through a tube, a held drag turns it at a speed a player keeps,
-- and a pinch with one finger resting on the Jump button zooms.
local function check(cond, what) if not cond then game.fail(what) end end
local MAIN = "FINAL_Camera/GameObjectPivot/MainCamera"

game.set_static("AllStaticMemberVariable.mercenaries_level_to_play", 1)
game.set_static("LoadingScene.LoadingSceneName", "SceneKirelsMercenaries")
game.load_scene("SceneKirelsMercenaries")
game.wait(0.5)
game.call("CameraManagerStoryMode", "CameraManagerStoryMode", "uiButtonSkip")
game.wait(1.0)

local pivot = game.find("FINAL_Camera/GameObjectPivot")
-- Distance from her head (the pivot) to the camera, and whether a wall lies between.
local function view()
  local px, py, pz = pivot:position()
  local cx, cy, cz = game.find(MAIN):position()
  local dx, dy, dz = cx - px, cy - py, cz - pz
  local d = math.sqrt(dx * dx + dy * dy + dz * dz)
  local hit = d > 0.05 and game.raycast(px, py, pz, dx / d, dy / d, dz / d, d, true)
  local blocked = false
  if hit then
    local o = hit
    blocked = true
    while o do
      if o:tag() == "Player" or o:tag() == "Respawn" or o:tag() == "Cat" then blocked = false end
      o = o:parent()
    end
  end
  return d, blocked, hit and hit:name() or ""
end
local function watch(seconds, what)
  local nearest = 99
  for _ = 1, math.floor(seconds * 30) do
    game.step(2)
    local d, blocked, by = view()
    nearest = math.min(nearest, d)
    check(not blocked, what .. ": a wall (" .. by .. ") between her and the camera")
  end
  check(nearest >= 1.45, what .. ": the camera came within " .. nearest .. " m of her head")
end

-- She walks towards the camera, up to the map's outer wall behind it.
game.stick(0, -1)
watch(6, "walking towards the camera")
game.stick()

-- Crawling through the tube (its roof 0.9 m above the floor).
game.find("Player"):set_position(-9.75, 3.05, 0)
game.call("OptionsWithScript", "UIOptions", "toggleCrawl")
game.wait(0.5)
watch(1.5, "crawling in the tube")
game.call("OptionsWithScript", "UIOptions", "stopCrawl")
game.find("Player"):set_position(11.399, 3.2, 41)
game.wait(1.0)

-- A drag of 500 px held turns the camera briskly (degrees summed over the frames).
local function yaw() local x, _, z = pivot:forward(); return math.deg(math.atan(x, z)) end
local turned, last = 0, yaw()
local function acc() local y = yaw(); local d = y - last; if d > 180 then d = d - 360 elseif d < -180 then d = d + 360 end; turned = turned + d; last = y end
game.touch(0, "began", 660, 360); game.step(1); acc()
for k = 1, 10 do game.touch(0, "moved", 660 + 50 * k, 360); game.step(1); acc() end
for _ = 1, 50 do game.touch(0, "stationary", 1160, 360); game.step(1); acc() end
game.touch(0, "ended", 1160, 360); game.step(1); acc()
check(math.abs(turned) > 90, "a held 500 px drag turns the camera more than 90 degrees a second, not " .. turned)

-- A pinch with one finger on the Jump button: both in the lowest fifth, the fingers spread.
local jump = game.find("HUD/PreviousStuff/ButtonJump")
local jx, jy, jw, jh = jump:rect()
local sw, sh = game.screen_size()
local fx, fy = (jx + jw / 2) * sw / 1280, (jy + jh / 2) * sh / 720
local fov = game.get(MAIN, "Camera", "fieldOfView")
game.touch(1, "began", fx, fy)
game.touch(2, "began", fx - 120, fy)
game.step(1)
for k = 1, 12 do
  game.touch(1, "stationary", fx, fy)
  game.touch(2, "moved", fx - 120 - 25 * k, fy)
  game.step(1)
end
game.touch(1, "ended", fx, fy); game.touch(2, "ended", fx - 420, fy)
game.step(1)
check(game.get(MAIN, "Camera", "fieldOfView") < fov - 1, "the pinch with a finger on Jump zooms in (" ..
  fov .. " -> " .. game.get(MAIN, "Camera", "fieldOfView") .. ")")
