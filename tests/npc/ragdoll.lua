-- A soldier is killed by a call: her body becomes a ragdoll that comes to rest on the floor.
game.load_scene("NpcArena")
game.wait(0.5)
local hips = game.find("Hips")
local _, standingY = hips:position()
game.call("Schoolgirl_20_AI", "AI", "makeThisDie")
if not game.get("Schoolgirl_20_AI", "AI", "iAmKnockedOut") then game.fail("the soldier is not dead") end
game.wait(3.5)
local bx, by, bz = hips:position()
game.wait(0.5)
local ax, ay, az = hips:position()
if ay > standingY - 0.4 then game.fail("the body did not fall: hips at " .. ay) end
if ay < -0.05 then game.fail("the body fell through the floor: hips at " .. ay) end
local moved = math.abs(ax - bx) + math.abs(ay - by) + math.abs(az - bz)
if moved > 0.1 then game.fail("the body is not at rest after 4 s: moved " .. moved) end
if os.getenv("NPC_SHOT") then game.screenshot(os.getenv("NPC_SHOT")) end
