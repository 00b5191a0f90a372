-- Plays the player's actions in the home as a player would: walks onto the
-- katana, takes the crossbow and the rifle, cycles them, puts them away, drops
-- them, crawls into the tube and cannot stand up there, jumps, calls the cat,
-- opens the menu and leaves to the start screen. Checks the pose flags, the
-- bones the weapons hang from, the buttons shown and the sounds played.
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

local function pos(name) return { game.find(name):position() } end

-- Walks with the stick (camera-relative: up is away from the camera) until `reached` holds.
local function walk(x, y, reached, seconds)
  game.stick(x, y)
  local t = 0
  while t < (seconds or 4) do
    game.step(3)
    t = t + 3 / 60
    if reached() then break end
  end
  game.stick()
  game.wait(0.3)
end

local function parent_of(name)
  local o = game.find_any(name)
  local p = o and o:parent()
  return p and p:name() or ""
end

local function press(path)
  local b = game.find(path)
  check(b ~= nil and b:active(), "button " .. path .. " is shown")
  b:tap()
  game.step(1)
end

local function flag(f) return game.get("Player", "ThirdPersonCharacter", f) end

game.load_scene("SceneKirelsHome")
game.wait(1.0)
-- Arrived as a scene change arrives: the home named as the current scene, the stick on.
game.set_static("LoadingScene.LoadingSceneName", "SceneKirelsHome")
game.call("SaveGame", "SaveGame", "movestickEnabled", true)
check(game.find("HUD/PreviousStuff/ButtonKill"):active(), "the kill button at start")

-- The katana lies 1.3 m behind her: walk back onto it.
walk(0, -1, function() return game.static(S .. "equippedKatana") ~= nil end, 5)
check(game.static(S .. "equippedKatana") ~= nil, "walking onto the katana picks it up")
check(parent_of("Katana") == "Spine", "the katana hangs from the back bone, not " .. parent_of("Katana"))
check(played("pick_up") >= 1, "the pick-up sound")

-- The other two through the weapon manager, as the interaction prompt will.
game.call("WeaponCarryManager", "WeaponCarryManager", "grapWeapon", "Crossbow")
game.call("WeaponCarryManager", "WeaponCarryManager", "grapWeapon", "Rifle")
check(parent_of("Crossbow") == "Spine" and parent_of("Rifle") == "Spine", "all three on her back")
check(game.find("HUD/PreviousStuff/ButtonKill"):active(), "empty hands keep the kill button")

-- Switch cycles katana, crossbow, rifle through the fold-out panel.
press("HUD/PreviousStuff/ButtonMoreWeapons")
local cycle = {
  { "Katana", "RightForeArmRoll", "HUD/PreviousStuff/ButtonKill", "m_EquippedWithKatana" },
  { "Crossbow", "RightHand", "HUD/PreviousStuff/ButtonAimCrossbow", "m_Crossbow" },
  { "Rifle", "RightHand", "HUD/PreviousStuff/ButtonRifle", "m_Crossbow" },
}
for _, c in ipairs(cycle) do
  press("HUD/PreviousStuff/AdditionalWeapons/ButtonSwitchWeapon")
  check(parent_of(c[1]) == c[2], c[1] .. " in the hand (" .. c[2] .. "), not " .. parent_of(c[1]))
  check(game.find(c[3]) ~= nil and game.find(c[3]):active(), c[3] .. " shown with the " .. c[1])
  check(flag(c[4]) == true, c[4] .. " with the " .. c[1])
end
press("HUD/PreviousStuff/AdditionalWeapons/ButtonUnarmed")
check(parent_of("Rifle") == "Spine", "put away: the rifle back on her back")
check(flag("m_Crossbow") == false and flag("m_EquippedWithKatana") == false, "empty hands after putting away")

press("HUD/PreviousStuff/AdditionalWeapons/ButtonDropWeapon")
game.step(2)
check(game.static(S .. "equippedKatana") == nil and game.static(S .. "equippedRifle") == nil, "all dropped")
check(game.find("Katana(Clone)") ~= nil and game.find("Rifle(Clone)") ~= nil, "the dropped weapons lie in the world")
press("HUD/PreviousStuff/ButtonMoreWeapons")

-- Crawl into the tube: inside it she cannot stand up.
press("HUD/PreviousStuff/ButtonCrawl")
check(flag("m_Crawling") == true and game.static(S .. "currentlyCrawling") == true, "crawling")
local tube = pos("CrawlTube/NoStandVolume")
-- The tube lies across the room: she is placed at its mouth and crawls through it.
game.find("Player"):set_position(tube[1] - 2.0, 0.05, tube[3])
game.wait(0.3)
walk(1, 0, function() return game.static(S .. "preventToStayUpFromCrawling") == true end, 4)
check(game.static(S .. "preventToStayUpFromCrawling") == true, "inside the crawl-only passage")
press("HUD/PreviousStuff/ButtonCrawl")
check(flag("m_Crawling") == true, "cannot stand up inside the tube")
walk(1, 0, function() return game.static(S .. "preventToStayUpFromCrawling") == false end, 12)
press("HUD/PreviousStuff/ButtonCrawl")
check(flag("m_Crawling") == false, "stands up once out of the tube")

-- Jump: once, with its sound.
local before = played("jump")
press("HUD/PreviousStuff/ButtonJump")
press("HUD/PreviousStuff/ButtonJump")
check(game.call("Player", "ThirdPersonCharacter", "getAnimatorValue", "Jumping") == true, "jumping")
check(played("jump") == before + 1, "one jump sound for two presses within 0.8 s")
game.wait(1.0)

-- The cat comes when called.
press("HUD/PreviousStuff/ButtonCatCall")
check(played("human_whistle") >= 1, "the whistle")
check(game.get("CuCat", "AICharacterControl", "target") ~= nil, "Tibu walks to her")

-- Escape's button: the menu, then leave to the start screen.
press("HUD/PreviousStuff/ButtonOptions")
check(game.find("HUD/MenuSet2MenuParent") ~= nil, "the options menu is open")
press("HUD/MenuSet2MenuParent/ButtonExitScene")
press("HUD/MenuSet2MenuParent/ButtonExitSceneYes")
for _ = 1, 600 do
  if game.scene() == "KirelOrvoIntro" then break end
  game.step(1)
end
check(game.scene() == "KirelOrvoIntro", "left to the start screen, now in " .. game.scene())
print("home actions: weapons cycled and dropped, crawl tube held her down, jumped, called Tibu, left by the menu")
