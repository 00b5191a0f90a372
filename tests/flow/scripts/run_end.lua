-- A Mercenaries run from its opening flight to its end, as a player meets it:
-- the flight waits on the tower with a pulsing "Start", the kill cameras are
-- in the map, the life bar shows a number, a kill refreshes the counter, and
-- reaching the tower opens a summary titled by the outcome; soldiers stop
-- striking once the run is over. Then the home, started directly, knows its
-- own name, and the selection screen's kill-camera box shows the setting.
local S = "AllStaticMemberVariable."
local function check(cond, what) if not cond then game.fail(what) end end
local screenshots = os.getenv("VEX_RUN_END_SHOTS")  -- a folder: take the pictures (windowed runs)
local function shot(name) if screenshots then game.screenshot(screenshots .. "/" .. name .. ".png") end end

game.set_static(S .. "mercenaries_level_to_play", 1)
game.set_static("LoadingScene.LoadingSceneName", "SceneKirelsMercenaries")
game.load_scene("SceneKirelsMercenaries")
game.wait(1)

-- The opening flight: "Skip flight" while it flies, a pulsing "Start" once it waits on the tower.
local button = game.find("CanvasCornerRight/ButtonSkipFlight")
check(button ~= nil, "the flight's button")
check(button:child("Label"):text() == "Skip flight", "while flying it reads Skip flight")
game.wait(8)
check(button:child("Label"):text() == "Start", "at the end it reads Start, not " .. button:child("Label"):text())
local s1 = button:scale()
game.wait(0.2)
local s2 = button:scale()
check(s1 ~= s2 and math.max(s1, s2) > 1.0, "the Start button pulses (" .. s1 .. ", " .. s2 .. ")")
shot("flight_start")
button:tap()
game.wait(0.5)
check(game.find("CanvasCornerRight") == nil, "Start ends the flight")

-- The heal label reads from the start as every heal leaves it.
check(game.find_any("TextHealthLeft"):text() == "Heal (2)", "the heal label: " .. game.find_any("TextHealthLeft"):text())
-- The options menu: the music and damage-number buttons name their state, the video panel has Shadows.
local music = game.find_any("ButtonMusicOnOff"):child("Label")
check(music:text() == "Music: On" or music:text() == "Music: Off", "the music button names its state: " .. music:text())
local numbers = game.find_any("ButtonHideShowScoreNumber"):child("Label")
local was = numbers:text()
check(was == "Damage numbers: On" or was == "Damage numbers: Off", "the damage-number button: " .. was)
game.call("SaveGame", "SaveGame", "uiMenuButtonHideShowScoreNumbers")
check(numbers:text() ~= was, "pressed, it names the new state: " .. numbers:text())
game.call("SaveGame", "SaveGame", "uiMenuButtonHideShowScoreNumbers")
local shadows = game.find_any("ButtonShadowQuality")
check(shadows ~= nil and shadows:child("Label"):text():find("^Shadows: ") ~= nil, "the video panel has the Shadows button")

-- The four kill cameras and their markers ride with her.
for _, name in ipairs({ "Kill1Camera1", "Kill1Camera2", "Kill2Camera1", "Kill2Camera2",
                        "Kill1StartMarker", "Kill1EndMarker", "Kill2StartMarker", "Kill2EndMarker" }) do
  check(game.find("Player/StealthKillCameras/" .. name) ~= nil, "the map holds " .. name)
end
check(game.get("CameraManager", "CameraManager", "stealthkill1Camera1") ~= nil, "the manager knows its cameras")

-- Her life as a number beside the bar.
local life = game.find("HUD/ChallengeOnlyStuff/LifeOfChallengeOnly/TextLifeNumber")
check(life ~= nil and tonumber(life:text()) ~= nil, "the life bar shows a number")
local fill = game.find("HUD/ChallengeOnlyStuff/LifeOfChallengeOnly/LifeBarBack/LifeBarFill"):fill()
check(tonumber(life:text()) == math.floor(fill * 100 + 0.5), "the number is the bar's fill: " .. life:text())

-- A death refreshes the counter at once (no waiting for the poll) and logs no false line.
local label = game.find_any("TextSoldiersLeft") or game.find_any("remainingNumberOfNPCS")
local soldier = game.find_tagged("Respawn")[1]
game.clear_log()
game.call(soldier, "AI", "makeThisDie")
game.step(1)
local left = game.static(S .. "getRemainingNumberOfNPCs")
check(label ~= nil and label:text():find("# " .. left .. " Remaining", 1, true) ~= nil,
  "the counter shows " .. left .. " at once: " .. (label and label:text() or "no label"))
for _, line in ipairs(game.log()) do check(not line:find("is not available"), "a false log line: " .. line) end

-- Reaching the tower: a summary titled by the outcome; the soldiers stop striking.
local goal
for _, o in ipairs(game.find_with("TriggerMercenariesEndingMission1")) do goal = o end
check(goal ~= nil, "the tower's goal volume")
local gx, gy, gz = goal:position()
game.find("Player"):set_position(gx, gy + 0.05, gz)
game.wait(3.5)
check(game.static(S .. "mercenariesRunOver") == true, "the run is over")
local title = game.find("HUD/GameOverScreen/TextGameOver")
check(title ~= nil and title:text():find("BADGE") ~= nil, "the panel is titled by the badge: " .. (title and title:text() or "-"))
local summary = game.find("HUD/GameOverScreen/TextRunSummary"):text()
for _, part in ipairs({ "Kills 1", "Alarms", "Chest", "Time", "Tower reached: yes", "No survivors: no" }) do
  check(summary:find(part, 1, true) ~= nil, "the summary tells " .. part .. ": " .. summary)
end
shot("run_summary")
local before = game.find("HUD/ChallengeOnlyStuff/LifeOfChallengeOnly/LifeBarBack/LifeBarFill"):fill()
-- Soldiers in reach strike whenever their cool-down bar is full (every 5 s).
for _, o in ipairs(game.find_tagged("Respawn")) do
  if game.get(o, "AI", "iAmKnockedOut") == false then game.set(o, "AI", "aiCanDealDamage", true) end
end
game.wait(6)
local after = game.find("HUD/ChallengeOnlyStuff/LifeOfChallengeOnly/LifeBarBack/LifeBarFill"):fill()
check(after == before, "no blow lands once the run is over (" .. before .. " -> " .. after .. ")")

-- The home, loaded directly, names itself the current scene.
game.set_static("LoadingScene.LoadingSceneName", "NothingLoaded")
game.load_scene("SceneKirelsHome")
game.wait(0.5)
check(game.static("LoadingScene.LoadingSceneName") == "SceneKirelsHome",
  "the home sets the scene name: " .. game.static("LoadingScene.LoadingSceneName"))

-- The selection screen's kill-camera box shows the setting.
for _, on in ipairs({ true, false }) do
  game.set_static(S .. "noStealthKillCamera", on)
  game.load_scene("SceneKirelsMercenariesSelection")
  game.wait(0.5)
  local box = game.find_any("ToggleNoStealthKillCamera")
  check(game.get(box, "Toggle", "isOn") == on, "the box shows the setting " .. tostring(on))
end
