-- In the arena, as in a Mercenaries map: the player walks into a soldier's view on the stick,
-- the soldier raises the alarm, chases her and strikes (her life falls); another soldier is
-- killed by a call and her body comes to rest on the floor within 3 s.
game.set_static("LoadingScene.LoadingSceneName", "SceneKirelsMercenaries")
game.load_scene("NpcArena")
game.wait(0.5)

local watcher = "Schoolgirl_21_AI"
local life = game.find("HUDCanvas/LifeOfChallengeOnly/Frame/Life")
if not life then game.fail("no life bar") end
local startLife = life:fill()
local player = game.find("Player")
local _, _, startZ = player:position()

-- Walk forward (away from the camera, towards the soldier) until she sees the player.
game.stick(0, 1)
local seen = false
for _ = 1, 600 do
  game.step()
  if game.get(watcher, "AI", "aiHasSeenKirel") then seen = true break end
end
game.stick()
if not seen then
  local _, _, z = player:position()
  game.fail("the soldier never saw the player (player walked from z " .. startZ .. " to " .. z .. "; last volley: " ..
            tostring(game.call(game.find(watcher):child(1), "RaycastCube", "debugVolley")) .. ")")
end
local _, _, seenZ = player:position()
if seenZ < startZ + 0.5 then game.fail("the player did not walk: z " .. seenZ) end
if game.static("AllStaticMemberVariable.treasureState") ~= "failed" then game.fail("the treasure goal did not fail") end

-- She comes for the player and strikes.
local sx, _, sz = game.find(watcher):position()
local struck = false
for _ = 1, 8 * 60 do
  game.step()
  if life:fill() < startLife then struck = true break end
end
local nx, _, nz = game.find(watcher):position()
if not struck then
  game.fail("no blow: life " .. life:fill() .. ", soldier went from (" .. sx .. ", " .. sz .. ") to (" .. nx .. ", " .. nz .. ")")
end
local px, _, pz = player:position()
if math.abs(nx - px) + math.abs(nz - pz) > 2.5 then game.fail("struck from afar") end
if game.get("Schoolgirl_22_AI", "AI", "aiHasSeenKirel") then game.fail("the soldier looking away saw her") end

-- The other soldier dies: her body lies still on the floor within 3 s.
local hips = game.find("Schoolgirl_22_AI/Body/Armature/Root/Hips")
if not hips then game.fail("no hips on the second soldier") end
local _, standingY = hips:position()
game.call("Schoolgirl_22_AI", "AI", "makeThisDie")
game.wait(2.5)
local bx, by, bz = hips:position()
game.wait(0.5)
local ax, ay, az = hips:position()
if ay > standingY - 0.4 then game.fail("the body did not fall: hips at " .. ay .. " from " .. standingY) end
if ay < -0.05 then game.fail("the body fell through the floor: hips at " .. ay) end
local moved = math.abs(ax - bx) + math.abs(ay - by) + math.abs(az - bz)
if moved > 0.1 then game.fail("the body is not at rest after 3 s: moved " .. moved) end
if os.getenv("NPC_SHOT") then game.screenshot(os.getenv("NPC_SHOT")) end
