-- A new player's play-through of the combat arena: the aiming views always
-- give her a way back, bolts land under the crosshair, the jump is a clear
-- hop, the action buttons keep their captions, refused presses say why, hits
-- show, the third-person camera keeps its distance at a wall and the kill
-- cameras show a stealth kill when they are switched on.
local S = "AllStaticMemberVariable."
local function check(cond, what) if not cond then game.fail(what) end end
local function act(c) game.call("OptionsWithScript", "UIOptions", "uiButtonDynamicOptions", c) end
local function flag(f) return game.get("Player", "ThirdPersonCharacter", f) end
local MAIN = "FINAL_Camera/GameObjectPivot/MainCamera"
local EGO = "FINAL_Camera1/GameObjectPivot1/MainCamera"
-- A camera that draws: on an active object and enabled.
local function camOn(path)
  local o = game.find(path)
  return o ~= nil and game.get(o, "Camera", "enabled") == true
end
local function hint() local h = game.find("HUD/TextActionHint"); return h and h:text() or "" end
local function thirdPersonWithHud(what)
  game.wait(1.0)
  check(camOn(MAIN) and not camOn(EGO), what .. ": the third-person camera is back")
  check(flag("m_CrossbowAim") == false, what .. ": not aiming")
  local hud = game.find("HUD/PreviousStuff")
  check(hud ~= nil and hud:active(), what .. ": the action buttons are shown")
end
local function take(handFlag)
  for _ = 1, 3 do
    if game.static(S .. handFlag) then return end
    act("SWITCH_WEAPON")
  end
  check(game.static(S .. handFlag), handFlag)
end

game.load_scene("CombatArena")
game.wait(0.5)
game.set_static("LoadingScene.LoadingSceneName", "SceneKirelsMercenaries")
game.set_static(S .. "mercenaries_level_to_play", 4)
game.set_static(S .. "bulletsSniperRifleLeft", 15)
game.call("SaveGame", "SaveGame", "movestickEnabled", true)
game.call("SaveGame", "SaveGame", "setKirelsArrowsTo30")
game.call("WeaponCarryManager", "WeaponCarryManager", "grapWeapon", "Crossbow")
game.call("WeaponCarryManager", "WeaponCarryManager", "grapWeapon", "Rifle")

-- Captions always show; the kill cue is a caption and a mark, not the colour alone.
local caption = game.find("HUD/PreviousStuff/ButtonKill/KillCaption")
-- The prompt pass clears the kill button's own caption every frame, the drag zone empties the
-- drag button's on leaving: the labels a player reads keep a caption.
game.set("HUD/PreviousStuff/ButtonKill/TextButtonKill", "Text", "text", "")
game.set("HUD/PreviousStuff/ButtonDrag/TextDragKill", "Text", "text", "")
game.step(1)
check(caption ~= nil and caption:text() == "Attack", "the kill button reads Attack, not " .. tostring(caption and caption:text()))
check(game.find("HUD/PreviousStuff/ButtonDrag/DragCaption"):text() == "Drag", "the drag button reads Drag")
game.set_static(S .. "stealhKillEnabled", true)
game.step(2)
check(caption:text() == "Stealth kill", "armed, the kill button reads Stealth kill, not " .. caption:text())
check(game.find("HUD/PreviousStuff/ButtonKill/StealthKillMark") ~= nil, "armed, the mark shows")
game.set_static(S .. "stealhKillEnabled", false)
game.step(2)
check(caption:text() == "Attack", "disarmed, Attack again")

-- The jump is a clear hop.
local p = game.find("Player")
local _, y0 = p:position()
game.call("OptionsWithScript", "UIOptions", "uiButtonJump")
local top = y0
for _ = 1, 60 do game.step(1); local _, y = p:position(); if y > top then top = y end end
check(top - y0 > 0.4 and top - y0 < 0.7, "the jump lifts her 0.4-0.7 m, not " .. (top - y0))
game.wait(1.0)

-- Refused presses say why.
take("boolKirelHasCrossbowEquipped")
game.call("OptionsWithScript", "UIOptions", "tryToKill")
check(hint():find("crossbow") ~= nil, "F with the crossbow says why: " .. hint())
game.set_static(S .. "getRemainingNumberOfHealth", 0)
game.call("OptionsWithScript", "UIOptions", "uiButtonHeal")
check(hint() == "No heals left", "heal with none left: " .. hint())

-- 1. Crossbow view: a bolt flies where the crosshair points.
act("AIM_CROSSHAIR")
game.wait(1.0)
check(camOn(EGO), "the crossbow view is up")
act("CROSSBOW_SHOOT")
check(hint() == "Reload first", "shooting unloaded: " .. hint())
act("CROSSBOW_LOAD")
game.wait(0.3)
local cam = game.find(EGO)
local fx, fy, fz = cam:forward()
act("CROSSBOW_SHOOT")
game.step(1)
local bolt = game.find("CrossbowBoltTemplate(Clone)")
check(bolt ~= nil, "a bolt flies")
local x0, yb, z0 = bolt:position()
game.step(4)
local x1, y1, z1 = bolt:position()
local dx, dz = x1 - x0, z1 - z0
local off = math.abs(math.deg(math.atan(dx, dz)) - math.deg(math.atan(fx, fz)))
check(off < 1.0, "the bolt flies under the crosshair (" .. off .. " degrees off)")

-- 2. Walking onto a weapon while aiming leaves the view as it was.
game.find("Player"):set_position(-2, 0.05, -2)
game.wait(0.5)
check(camOn(EGO) and game.find("HUD/PanelForCrossbowAiming") ~= nil, "still aiming with the panel after walking onto the katana")
act("AIM_CROSSHAIR_DEACTIVATE")
thirdPersonWithHud("leaving the crossbow view")
game.find("Player"):set_position(0, 0.05, -6)
game.wait(0.5)

-- 3. Leaving the crossbow view before it came up does not strand her.
act("AIM_CROSSHAIR")
game.wait(0.3)
act("AIM_CROSSHAIR_DEACTIVATE")
thirdPersonWithHud("leaving within 0.8 s")

-- 4. The rifle view's Back button leaves it for good.
take("boolKirelHasRifleEquipped")
act("AIM_RIFLE")
game.wait(1.0)
check(camOn(EGO), "the rifle view is up")
act("RIFLE_SHOOT")
game.step(1)
check(game.find("RifleMuzzleFlash") ~= nil, "the shot flashes at the muzzle")
check(game.find("RifleImpactPuff") ~= nil, "and puffs where it strikes")
game.wait(1.3)
game.find("HUD/PanelForRifleAiming/ButtonRifleExit"):tap()
thirdPersonWithHud("the rifle view's Back")
game.wait(1.0)
check(camOn(MAIN), "the rifle view stays left")

-- Hits: the flash and the hit marker.
game.call("HUD/HitFeedback", "HitFeedback", "struck")
game.step(1)
local r, g, b, a = game.find("HUD/HitFeedback/HitFlashTop"):color()
check(a > 0.2, "struck: the edges flash red")
game.wait(1.0)

-- The third-person camera keeps 1.5 m from her head with her back to a wall, and never behind it.
act("UNARMED")
game.find("Player"):set_position(0, 0.05, -18.6)
game.wait(1.5)
local pivot = game.find("FINAL_Camera/GameObjectPivot")
local px, py, pz = pivot:position()
local cx, cy, cz = game.find(MAIN):position()
local dist = math.sqrt((cx - px) ^ 2 + (cy - py) ^ 2 + (cz - pz) ^ 2)
check(dist >= 1.45, "the camera stays 1.5 m from her head at a wall, not " .. dist)
check(cz > -19.9, "the camera stays on her side of the wall (z " .. cz .. ")")

-- The kill cameras show a stealth kill when switched on.
game.set_static(S .. "noStealthKillCamera", false)
check(game.find("Katana") ~= nil, "the katana she walked onto while aiming still lies there")
game.call("WeaponCarryManager", "WeaponCarryManager", "grapWeapon", "Katana")
take("boolKirelHasKatanaEquipped")
-- Straight behind the second soldier (the bolt above took the first).
local sx, _, sz = game.find("Schoolgirl_11_AI"):position()
for _, back in ipairs({ 0.9, 0.7, 0.5, 1.1 }) do
  game.find("Player"):set_position(sx, 0.05, sz - back)
  game.wait(0.3)
  if game.static(S .. "stealhKillEnabled") then break end
end
check(game.static(S .. "stealhKillEnabled"), "behind the soldier")
game.call("OptionsWithScript", "UIOptions", "tryToKill")
game.wait(0.6)
check(not camOn(MAIN), "a kill camera shows the kill")
for _ = 1, 900 do
  if not game.static("InputFlags.playerIsCurrentlyDoingStealthKill") then break end
  game.step(1)
end
game.wait(2.5)
check(camOn(MAIN), "the main camera is back after the kill")
