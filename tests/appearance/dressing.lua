-- Dressing up end to end, as a player does it: from the start screen open the
-- shop, wear and buy an outfit of each of the four cuts, change hair, lenses
-- and the cat's fur, buy arrows, spin the wheel, then go to the home and back
-- and find her wearing the same everywhere. An owned key the game does not
-- know stays owned and is named in the shop. The test that runs this script
-- then reads the save document.
local function check(cond, message) if not cond then game.fail(message) end end
local function call(method, arg) return game.call("Catalog", "Catalog", method, arg) end
local P = "CatalogUI/NewCatalog/"

local function waitFor(sceneName, seconds)
  local limit = game.time() + seconds
  while game.time() < limit do
    if game.scene() == sceneName and game.find("SaveGame") then return true end
    game.wait(0.25)
  end
  return false
end

-- The texture in one material slot of a mesh (found among inactive objects too).
local function slot(meshName, index)
  local mesh = game.find_any(meshName)
  check(mesh, "no mesh " .. meshName)
  local materials = game.get(mesh, "MeshRenderer", "materials")
  return materials[index + 1].texture
end

-- A row of the open item list: scrolled to when it lies below the list's window.
local function tapRow(name)
  for _ = 1, 12 do
    local row = game.find(name)
    if row then
      row:tap()
      game.step(1)
      return row
    end
    game.find(P .. "ScrollDown"):tap()
    game.step(1)
  end
  game.fail("the row " .. name .. " never shows")
end

local function openTab(tab)
  game.find(P .. "ScrollViewport/ScrollContent/" .. tab):tap()
  game.step(1)
end

local function back()
  game.find(P .. "ButtonReturn"):tap()
  game.step(1)
end

local function openShop()
  local shop = game.find("HUD/ShowSaveGame/ButtonCatalog")
  if not shop then
    game.find("HUD/PreviousStuff/ButtonShowStats"):tap()
    game.step(1)
    shop = game.find("HUD/ShowSaveGame/ButtonCatalog")
  end
  check(shop and shop:clickable(), "the shop button can be pressed in " .. game.scene())
  shop:tap()
  game.step(2)
  check(game.find(P .. "Preview"), "the shop shows the preview of the character")
end

-- What she wears at the end, and where each part lies on the summer blazer.
local function checkDressed(where)
  check(game.find("Player/avatar_blazer_200"), where .. ": the summer blazer cut is shown")
  for _, other in ipairs({"avatar_schoolwear_000", "avatar_schoolwear_200", "avatar_blazer_000"}) do
    check(not game.find("Player/" .. other), where .. ": only one cut is shown (" .. other .. " is hidden)")
  end
  check(slot("mesh_blazer_200", 3) == "blazer_200_m_Color_yellow_red", where .. ": the outfit is on slot 3")
  check(slot("mesh_blazer_200", 0) == "hairPink", where .. ": the hair is on slot 0")
  check(slot("mesh_blazer_200", 1) == "eyeRed", where .. ": the lenses are on slot 1")
  check(slot("cu_cat_body", 0) == "cu_cat_f_col_low_black_white", where .. ": the cat wears her fur")
end

check(waitFor("KirelOrvoIntro", 10), "the game reaches the start screen")
game.step(10)
game.call("SaveGame", "SaveGame", "giveUSDandDiamondsToKirl", "20000,2000")
game.call("SaveGame", "SaveGame", "addLenseToKirelsPossesion", "HAT_SOMBRERO")
openShop()
check(string.find(game.find(P .. "UnknownItems"):text(), "HAT_SOMBRERO", 1, true),
      "an unknown owned key is named on the summary")

-- An outfit of each cut: worn at once on that cut's model (ownership not needed), then bought.
local outfits = {
  {"TabClothes", "ChildSailorUniformBlueRibbonWhite", "mesh_schoolwear_000", 0, "schoolwear_000_m_Color_Blue_Ribbon_White"},
  {"TabClothes2", "ChildSailorSummerUniformGreenRibbonBlack", "mesh_schoolwear_200", 1,
   "schoolwear_200_m_Color_Green_Ribbon_Black"},
  {"TabClothes3", "ChildBlazerWinterUniformTealWhite", "mesh_blazer_000", 3, "blazer_000_m_Color_teal_white"},
  {"TabClothes4", "ChildBlazerSummerUniformYellowRed", "mesh_blazer_200", 3, "blazer_200_m_Color_yellow_red"},
}
for _, o in ipairs(outfits) do
  local tab, button, mesh, index, texture = o[1], o[2], o[3], o[4], o[5]
  openTab(tab)
  local money = game.call("SaveGame", "SaveGame", "getKirelsMoney")
  local row = tapRow(button)
  check(slot(mesh, index) == texture, button .. " is worn at once on " .. mesh)
  check(game.find(mesh), mesh .. " is the cut shown")
  check(game.find(P .. "ButtonCheckout"), button .. " is offered at the checkout")
  game.find(P .. "ButtonCheckout"):tap()
  game.step(1)
  check(row:child("Label"):text() == "Click to Equip", button .. " is marked Click to Equip")
  check(game.call("SaveGame", "SaveGame", "getKirelsMoney") < money, button .. " was paid for")
  back()
end

-- Hair, lenses and fur go on the summer blazer she now wears, and on the cat.
openTab("TabHair")
tapRow("ChildHairPink")
back()
openTab("TabLenses")
tapRow("ChildRedEyes")
back()
openTab("TabFur")
tapRow("ChildFur5BlackWhite")
back()
checkDressed("in the shop")

-- Twenty arrows for ten diamonds, then a spin of the wheel, which always pays.
local diamonds = game.call("SaveGame", "SaveGame", "getKirelsDiamonds")
game.find(P .. "Arrows20"):tap()
game.find(P .. "ButtonBuyArrows"):tap()
game.step(1)
check(game.call("SaveGame", "SaveGame", "getKirelsDiamonds") == diamonds - 10, "arrows cost ten diamonds")
game.find(P .. "ButtonSpin"):tap()
local waited = 0
while game.get("SpinTheWheel", "SpinTheWheel", "isCoolDownKillRunning") and waited < 90 do  -- the longest spin (seven turns and the last) takes about 63 s
  game.wait(0.5)
  waited = waited + 0.5
end
local after = game.call("SaveGame", "SaveGame", "getKirelsDiamonds")
check(after > diamonds - 10, string.format("the wheel paid out (%d diamonds before the arrows, %d after the spin, %.1f s, %s)",
  diamonds, after, waited, tostring(game.get("SpinTheWheel", "SpinTheWheel", "isCoolDownKillRunning"))))
game.find(P .. "ButtonQuitCatalog"):tap()
game.step(2)

-- To the home through the loading scene: the same outfit there.
game.set_static("AllStaticMemberVariable.skipAdsOnce", true)
game.call("MainMenu", "UIOptionsIntro", "uiButtonLoadKirelsHome")
check(waitFor("SceneKirelsHome", 30), "the home loads")
game.step(5)
checkDressed("in the home")
local grip = game.find("HandForDeadBodyDragging(Clone)")
check(grip and grip:parent():name() == "RightHand", "the drag grip hangs on her right hand")

-- And back to the start screen.
game.set_static("AllStaticMemberVariable.skipAdsOnce", true)
game.set_static("LoadingScene.LoadingSceneName", "KirelOrvoIntro")
game.load_scene("KirelOrvoLoadingScene")
check(waitFor("KirelOrvoIntro", 30), "back on the start screen")
game.step(5)
checkDressed("back on the start screen")
