-- Walks the scene graph from the application start: start screen (no loading
-- scene, no ad) -> home (loading scene, ad) -> exit menu -> start screen ->
-- skill tree (no ad) -> start screen (no ad) -> Mercenaries selection after
-- the salute (no ad) -> start screen -> story mode (ad again) ->
-- Mercenaries map 2 (katana kept), checking LoadingSceneName, the carried
-- katana per target and skipAdsOnce on the way. The level check fails (no
-- service answers), which leaves the start screen in place with its alert.
local S = "AllStaticMemberVariable."
local seen = {}
local label = nil  -- the loading scene's last progress label

local function check(cond, what)
  if not cond then game.fail(what .. " (scene " .. game.scene() .. ")") end
end

local function step_until(scene, frames)
  for _ = 1, frames or 1200 do
    seen[game.scene()] = true
    if game.scene() == scene then return end
    if game.scene() == "KirelOrvoLoadingScene" then
      local t = game.find("TextLoadingProgress")
      if t and t:text() ~= "" then label = t:text() end
    end
    game.step(1)
  end
  game.fail("never reached " .. scene .. ", still in " .. game.scene())
end

local function videos_shown()
  local n = 0
  for _, line in ipairs(game.log()) do
    if line:find("Ad placeholder shown: video", 1, true) then n = n + 1 end
  end
  return n
end

local function reset_seen() seen = {}; label = nil end

-- Arrives through the loading scene at `scene`, then lets a requested video ad play out.
local function arrive(scene)
  step_until(scene)
  check(seen["KirelOrvoLoadingScene"], "reached " .. scene .. " without the loading scene")
  check(label ~= nil and label:match("^Loading [%d%.]+%% %(%d+%)$") ~= nil,
        "loading label, got " .. tostring(label))
  check(game.static("LoadingScene.LoadingSceneName") == scene, "LoadingSceneName names " .. scene)
  game.wait(5)
end

-- The exit menu: no ad this pass, the loading scene loaded at once by name.
local function exit_menu()
  game.set_static(S .. "skipAdsOnce", true)
  game.set_static("LoadingScene.LoadingSceneName", "KirelOrvoIntro")
  game.load_scene("KirelOrvoLoadingScene")
end

-- 1. Application start.
step_until("KirelOrvoIntro", 30)
check(not seen["KirelOrvoLoadingScene"], "the start screen came through the loading scene")
check(game.static("LoadingScene.LoadingSceneName") == "KirelOrvoIntro", "LoadingSceneName at start")
game.wait(2)
check(videos_shown() == 0, "an ad at application start")
check(game.find("ButtonCatalog"):clickable(), "shop button clickable on the start screen")
-- Initialise the video service so that requested ads get shown (and logged).
game.call("VideoAdsManager", "VideoAdsManager", "initlizeAds")
game.wait(1)

-- 2. Offline level check: the alert, and nothing else.
game.find("ButtonMercenaries"):tap()
game.wait(2)
check(game.scene() == "KirelOrvoIntro", "the failed level check left the start screen")
check((game.alert() or ""):find("NOT connected", 1, true) ~= nil, "the not-connected alert")

-- 3. Home, with an ad; the katana is dropped.
game.set_static(S .. "boolKirelHasKatanaEquipped", true)
reset_seen()
game.find("ButtonKirelsHome"):tap()
arrive("SceneKirelsHome")
check(videos_shown() == 1, "home: one video ad, got " .. videos_shown())
check(game.static(S .. "boolKirelHasKatanaEquipped") == false, "home drops the katana")
check(game.find("MainCamera") ~= nil, "home camera")
-- She can walk in her room: the stick pushes her forward, away from the door.
local _, _, z0 = game.find("Player"):position()
game.stick(0, 1)
game.wait(0.5)
game.stick()
local _, _, z1 = game.find("Player"):position()
check(z1 - z0 > 0.3, string.format("the player walks in the home (moved %.2f m)", z1 - z0))

-- 4. Exit menu back to the start screen: no ad.
reset_seen()
exit_menu()
arrive("KirelOrvoIntro")
check(videos_shown() == 1, "exit menu pass showed an ad")
check(game.static(S .. "skipAdsOnce") == false, "skipAdsOnce cleared by the suppressed pass")

-- 5. Skill tree: no ad, the katana stays.
game.set_static(S .. "boolKirelHasKatanaEquipped", true)
reset_seen()
game.find("ButtonSkillTree"):tap()
arrive("SceneKirelsSkillTree")
check(videos_shown() == 1, "skill tree pass showed an ad")
check(game.static(S .. "boolKirelHasKatanaEquipped") == true, "skill tree keeps the katana")

-- 6. Back to the start screen: no ad, the katana is dropped.
reset_seen()
game.find("ButtonReturn"):tap()
arrive("KirelOrvoIntro")
check(videos_shown() == 1, "return from the skill tree showed an ad")
check(game.static(S .. "boolKirelHasKatanaEquipped") == false, "start screen drops the katana")

-- 6b. Mercenaries after a positive level check: salute, locked shop, selection without an ad.
game.call("MainMenu", "UIOptionsIntro", "proceed")
check(game.find("ButtonCatalog"):clickable() == false, "the shop button is locked during the salute")
check(game.get("Player", "ThirdPersonCharacter", "m_Salute") == true, "the player salutes")
-- The salute is a one-shot: the motors hand it to their animators, which play it
-- (the classmates join half a second after the player).
game.wait(1.0)
for _, who in ipairs({"Player", "Juna Pell 1", "Juna Pell 3"}) do
  check(game.call(who, "Animator", "currentStateName") == "m_Salute", who .. " plays the salute")
  check(game.get(who, "ThirdPersonCharacter", "m_Salute") == false, who .. "'s salute flag was taken up")
end
game.wait(2.0)
check(game.scene() == "KirelOrvoIntro", "the selection loaded before the 3.2 s salute ended")
reset_seen()
arrive("SceneKirelsMercenariesSelection")
check(videos_shown() == 1, "the selection pass showed an ad")
check(game.static(S .. "mercenaries_level_to_play") == 0, "no level chosen on arrival")
reset_seen()
exit_menu()
arrive("KirelOrvoIntro")

-- 7. Story mode: the pass after the suppressed ones shows an ad again.
reset_seen()
game.find("ButtonStoryMode"):tap()
arrive("SceneFinalOutputSelectionReal")
check(videos_shown() == 2, "story mode: an ad again, got " .. videos_shown())

-- 8. Mercenaries map 2 keeps a carried katana (the selection screen's start sets the target).
game.set_static(S .. "boolKirelHasKatanaEquipped", true)
game.set_static(S .. "skipAdsOnce", true)
game.set_static("LoadingScene.LoadingSceneName", "SceneKirelsMercenaries_Map_2")
reset_seen()
game.load_scene("KirelOrvoLoadingScene")
game.step(2)
-- (The map's own start-up then sets the flags from what she really holds.)
check(game.static(S .. "boolKirelHasKatanaEquipped") == true, "the loading scene keeps the katana for map 2")
arrive("SceneKirelsMercenaries_Map_2")
check(videos_shown() == 2, "suppressed pass to map 2 showed an ad")

