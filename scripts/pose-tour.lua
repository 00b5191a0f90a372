-- Shows the player's poses one after the other on the start screen: each pose
-- flag of her motor is set, held while the animator plays it, and cleared.
-- Run it in the window to watch:   build/bin/vexmoor --script scripts/pose-tour.lua
-- Headless it checks that each pose reaches its animator state (a test runs it).
-- (Every state of the girls and the cat side by side: vexmoor --scene BodyPoseShowcase.)
local function check(cond, what)
  if not cond then game.fail(what) end
end

game.load_scene("KirelOrvoIntro")
game.wait(0.5)

local function state() return game.call("Player", "Animator", "currentStateName") end

-- flag, the state it plays, whether the motor clears the flag itself (one-shots)
local tour = {
  {"m_Salute", "m_Salute", true},
  {"m_Crawling", "Crawling", false},
  {"m_SitPose1", "SitPose1", false},
  {"m_TiedUpStanding", "TiedUpStanding", false},
  {"m_CrossbowAim", "CrossbowAim", false},
  {"m_Dragging", "Dragging", false},
  {"m_Action", "Action", true},
  {"m_Die", "Die", false},
}
for _, pose in ipairs(tour) do
  local flag, expected, oneShot = pose[1], pose[2], pose[3]
  print("pose: " .. expected)
  game.set("Player", "ThirdPersonCharacter", flag, true)
  game.wait(0.4)
  check(state() == expected, flag .. " plays " .. expected .. " (now " .. state() .. ")")
  if oneShot then
    check(game.get("Player", "ThirdPersonCharacter", flag) == false, flag .. " was taken up by the animator")
  end
  game.wait(2.0)
  game.set("Player", "ThirdPersonCharacter", flag, false)
  game.wait(1.2)
  check(state() == "Idle", "back to Idle after " .. expected .. " (now " .. state() .. ")")
end
print("pose tour done")
