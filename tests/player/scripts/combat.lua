-- Plays the four kills of a Mercenaries run in the combat arena as a player
-- would: sneaks up behind a soldier and takes it with the katana, another
-- with bare hands, shoots one through the rifle scope and one with a crossbow
-- bolt. Checks the soldiers-left counter, the rounds and arrows left, the
-- heads taken, the sounds played and that a drag looks round in the view.
local S = "AllStaticMemberVariable."

local function check(cond, what)
  if not cond then game.fail(what) end
end

local function played(clip)
  local n = 0
  for _, s in ipairs(game.sounds()) do
    if s == clip then n = n + 1 end
  end
  return n
end

local function playedAny(clips)
  local n = 0
  for _, c in ipairs(clips) do n = n + played(c) end
  return n
end

local function press(path)
  local b = game.find(path)
  check(b ~= nil and b:active(), "button " .. path .. " is shown")
  b:tap()
  game.step(1)
end

local function act(command) game.call("OptionsWithScript", "UIOptions", "uiButtonDynamicOptions", command) end
local function flag(f) return game.get("Player", "ThirdPersonCharacter", f) end
local function dead(name) return game.get(name, "AI", "iAmKnockedOut") == true end
local function soldiersLeft() return game.static(S .. "getRemainingNumberOfNPCs") end
local function heads() return #game.find_tagged("Head") end
local function arrows()
  -- The play screen's arrow counter (a number in the Mercenaries maps), refreshed by the store.
  local label = game.find_any("TextArrowsCrossbow")
  return label and tonumber(label:text():match("^(%d+)$")) or -1
end
-- The counter is refreshed every 15 s in the maps: waits for it to show `n`.
local function arrowsShown(n)
  for _ = 1, 17 * 60 do
    if arrows() == n then return true end
    game.step(1)
  end
  return false
end

-- Walks with the stick until `reached` holds (up is away from the camera).
local function walk(x, y, reached, seconds)
  game.stick(x, y)
  local t = 0
  while t < (seconds or 4) do
    game.step(2)
    t = t + 2 / 60
    if reached() then break end
  end
  game.stick()
end

-- Takes `weapon` off her back into the hands through the switch button.
local function take(weapon, handFlag)
  for _ = 1, 3 do
    if game.static(S .. handFlag) then return end
    act("SWITCH_WEAPON")
  end
  check(game.static(S .. handFlag), weapon .. " in her hands")
end

local deathCries = { "die_ah_1", "die_6", "die_8", "die_10" }

-- A Mercenaries run at level 4: 21 + level soldiers, 15 rounds, 25 arrows.
game.load_scene("CombatArena")
game.wait(0.5)
-- Arrived as a scene change arrives: the map named as the current scene.
game.set_static("LoadingScene.LoadingSceneName", "SceneKirelsMercenaries")
game.set_static(S .. "mercenaries_level_to_play", 4)
game.set_static(S .. "getRemainingNumberOfNPCs", 25)
game.set_static(S .. "bulletsSniperRifleLeft", 15)
game.call("SaveGame", "SaveGame", "movestickEnabled", true)
game.call("SaveGame", "SaveGame", "setKirelsArrowsTo30")
for _, w in ipairs({ "Katana", "Crossbow", "Rifle" }) do
  game.call("WeaponCarryManager", "WeaponCarryManager", "grapWeapon", w)
end
check(arrowsShown(25), "25 arrows at the start, not " .. arrows())
check(heads() == 0, "no heads at the start")

-- 1. Katana: sneak up behind the first soldier until the kill button turns red.
take("Katana", "boolKirelHasKatanaEquipped")
check(game.static(S .. "stealhKillEnabled") == false, "not armed at the start")
walk(0, 1, function() return game.static(S .. "stealhKillEnabled") == true end, 4)
check(game.static(S .. "stealhKillEnabled") == true, "behind the first soldier the kill is armed")
check(game.get("OptionsWithScript", "UIOptions", "npcToKillStealth") ~= nil, "the soldier is the victim")
local before = playedAny(deathCries)
press("HUD/PreviousStuff/ButtonKill")
check(game.static("InputFlags.playerIsCurrentlyDoingStealthKill") == true, "the katana kill runs")
for _ = 1, 900 do
  if not game.static("InputFlags.playerIsCurrentlyDoingStealthKill") then break end
  game.step(1)
end
check(game.static("InputFlags.playerIsCurrentlyDoingStealthKill") == false, "the katana kill ends")
game.wait(0.5)
check(dead("Schoolgirl_10_AI"), "the first soldier is dead")
check(soldiersLeft() == 24, "24 soldiers left, not " .. soldiersLeft())
check(played("katana_stealth_kill") == 1, "the katana's cut")
check(playedAny(deathCries) > before, "her death cry")
check(heads() == 1, "the katana takes the head (" .. heads() .. ")")
check(game.get("Player", "Rigidbody", "isKinematic") == false, "she is free again")

-- 2. Bare hands: put the katana away and come up behind the second soldier.
act("UNARMED")
check(game.static(S .. "boolKirelHasKatanaEquipped") == false, "empty hands")
game.find("Player"):set_position(4, 0.05, 1.0)
game.wait(0.3)
walk(0, 1, function() return game.static(S .. "stealhKillEnabled") == true end, 4)
check(game.static(S .. "stealhKillEnabled") == true, "behind the second soldier")
press("HUD/PreviousStuff/ButtonKill")
check(game.static("InputFlags.playerIsCurrentlyDoingStealthKill") == true, "the bare-handed kill runs")
for _ = 1, 900 do
  if not game.static("InputFlags.playerIsCurrentlyDoingStealthKill") then break end
  game.step(1)
end
game.wait(0.5)
check(dead("Schoolgirl_11_AI"), "the second soldier is dead")
check(soldiersLeft() == 23, "23 soldiers left, not " .. soldiersLeft())
check(heads() == 1, "bare hands take no head")

-- 3. Rifle: the third soldier stands 8 m straight ahead.
take("Rifle", "boolKirelHasRifleEquipped")
game.find("Player"):set_position(-5, 0.05, 4)
game.wait(0.5)
press("HUD/PreviousStuff/ButtonRifle")
game.wait(1.0)
check(flag("m_CrossbowAim") == true, "the scope is up")
check(game.find("HUD/PanelForRifleAiming") ~= nil, "the rifle panel")
check(game.get("FINAL_Camera1/GameObjectPivot1/MainCamera/RifleAim", "RaycastRifle", "npcToKill") ~= nil,
  "the soldier is under the crosshair")
local shots = played("rifle_shot")
press("HUD/PanelForRifleAiming/ButtonRifleShoot")
check(played("rifle_shot") == shots + 1, "the shot")
check(dead("Schoolgirl_12_AI"), "the third soldier is dead")
check(game.static(S .. "bulletsSniperRifleLeft") == 14, "14 rounds left")
check(game.find_any("TextBulletsLeft"):text() == "14", "the label counts the rounds")
press("HUD/PanelForRifleAiming/ButtonRifleShoot")
check(game.static(S .. "bulletsSniperRifleLeft") == 14, "no second shot within 1.25 s")
game.wait(1.0)
local voices = playedAny({ "yes", "that_was_too_easy", "gotcha", "nice_one", "nice_shot" })
check(voices == 1, "one voice line after the kill, heard " .. voices)
check(soldiersLeft() == 22, "22 soldiers left, not " .. soldiersLeft())
local afterRifle = heads()
check(afterRifle == 1 or afterRifle == 2, "a rifle kill takes the head or not (" .. afterRifle .. ")")
press("HUD/PanelForRifleAiming/ButtonRifleExit")
check(flag("m_CrossbowAim") == false, "the scope is down")

-- 4. Crossbow: the fourth soldier stands 6 m straight ahead.
take("Crossbow", "boolKirelHasCrossbowEquipped")
game.find("Player"):set_position(5, 0.05, 3)
game.wait(0.5)
press("HUD/PreviousStuff/ButtonAimCrossbow")
game.wait(1.0)
check(flag("m_CrossbowAim") == true, "the crossbow view is up")
press("HUD/PanelForCrossbowAiming/ButtonCrossbowZoom")
press("HUD/PanelForCrossbowAiming/ButtonCrossbowReload")
check(played("crossbow_reload") == 1, "the loading sound")
press("HUD/PanelForCrossbowAiming/ButtonCrossbowShoot")
check(played("crossbow_fire") == 1, "the shot")
game.wait(1.5)
check(dead("Schoolgirl_13_AI"), "the bolt killed the fourth soldier")
check(soldiersLeft() == 21, "21 soldiers left, not " .. soldiersLeft())
check(arrowsShown(24), "one arrow spent: " .. arrows())
local bolt = game.find("CrossbowBoltTemplate(Clone)")
check(bolt ~= nil and game.get(bolt, "CrossbowArrow", "blocked") == true, "the bolt stays in the body")
local final = heads()
check(final >= afterRifle and final <= afterRifle + 1, "a bolt takes the head or not (" .. final .. ")")

-- Looking round in the aiming view: a drag on the right half of the screen turns it.
local holder = game.find("CrossbowHolder")
local x0, _, z0 = holder:position()
game.touch(0, "began", 900, 300)
for i = 1, 30 do
  game.touch(0, "moved", 900 + i * 4, 300)
  game.step(1)
end
game.touch(0, "ended", 1020, 300)
game.step(1)
local x1, _, z1 = holder:position()
check(math.abs(x1 - x0) + math.abs(z1 - z0) > 0.3, "the drag turned the crossbow view")
press("HUD/PanelForCrossbowAiming/ButtonCrossbowExit")
check(flag("m_CrossbowAim") == false, "back in the third person")

print(string.format("combat: 4 soldiers down (%d left), %d rounds and %d arrows left, %d heads taken",
  soldiersLeft(), game.static(S .. "bulletsSniperRifleLeft"), arrows(), final))
