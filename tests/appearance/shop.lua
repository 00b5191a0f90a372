-- The shop end to end in the home scene, as a player uses it: open the shop
-- from the HUD, buy and wear an outfit, buy arrows, spin the wheel. The test
-- that runs this script then reads the save document.
local function check(cond, message) if not cond then game.fail(message) end end
local function call(method, arg) return game.call("Catalog", "Catalog", method, arg) end

game.step(10)
game.call("SaveGame", "SaveGame", "giveUSDandDiamondsToKirl", "5000,500")
local money = game.call("SaveGame", "SaveGame", "getKirelsMoney")
local diamonds = game.call("SaveGame", "SaveGame", "getKirelsDiamonds")

-- The HUD's Stats button opens the statistics panel; its shop button opens the shop here.
game.find("HUD/PreviousStuff/ButtonShowStats"):tap()
game.step(1)
local shop = game.find("HUD/ShowSaveGame/ButtonCatalog")
check(shop and shop:clickable(), "the shop button can be pressed in the home")
shop:tap()
game.step(2)
local panel = game.find("CatalogUI/NewCatalog")
check(panel and panel:active(), "the shop panel opens")
check(game.find("CatalogUI/NewCatalog/BudgetUSD"):text() == tostring(money), "the budget shows the money")
-- The shop's camera frames her from its open place; the play camera waits.
local shopCamera = game.find("ShopCamera")
local playCamera = game.find("FINAL_Camera/GameObjectPivot/MainCamera")
local function near(a, b) return math.abs(a - b) < 1e-3 end
local _, cy, cz = shopCamera:position()
check(shopCamera:enabled("Camera") and not playCamera:enabled("Camera"), "the shop shows through its own camera")
check(near(cy, 1.591) and near(cz, 23.925), "the shop camera moved to its open place, z = " .. cz)

-- The winter blazer tab (the cut she wears), then an outfit of it: worn at once, offered at the checkout, bought.
game.find("CatalogUI/NewCatalog/ScrollViewport/ScrollContent/TabClothes3"):tap()
game.step(1)
check(game.find("ChildBlazerWinterUniformBlackRed") == nil, "rows below the list's window are hidden")
game.find("CatalogUI/NewCatalog/ScrollDown"):tap()
game.step(1)
local row = game.find("ChildBlazerWinterUniformBlackRed")
check(row ~= nil, "the winter blazer list shows its outfits")
row:tap()
game.step(1)
check(game.find("CatalogUI/NewCatalog/ButtonCheckout") ~= nil, "an outfit not owned is offered")
game.find("CatalogUI/NewCatalog/ButtonCheckout"):tap()
game.step(1)
check(row:child("Label"):text() == "Click to Equip", "the bought outfit is marked Click to Equip")
check(game.call("SaveGame", "SaveGame", "getKirelsMoney") == money - 2000, "the outfit cost 2000")
game.find("CatalogUI/NewCatalog/ButtonReturn"):tap()
game.step(1)

-- Twenty arrows for ten diamonds.
game.find("CatalogUI/NewCatalog/Arrows20"):tap()
game.find("CatalogUI/NewCatalog/ButtonBuyArrows"):tap()
game.step(1)
check(game.find("CatalogUI/NewCatalog/PurchaseMessage"):text() == "Bought 20 arrows", "arrows bought")
check(game.call("SaveGame", "SaveGame", "getKirelsDiamonds") == diamonds - 200 - 10, "arrows cost ten diamonds")

-- The wheel: spins, slows and pays out within its longest spin.
local before = game.call("SaveGame", "SaveGame", "getKirelsDiamonds")
game.find("CatalogUI/NewCatalog/ButtonSpin"):tap()
local waited = 0
while game.get("SpinTheWheel", "SpinTheWheel", "isCoolDownKillRunning") and waited < 90 do  -- the longest spin (seven turns and the last) takes about 63 s
  game.wait(0.5)
  waited = waited + 0.5
end
check(not game.get("SpinTheWheel", "SpinTheWheel", "isCoolDownKillRunning"), "the spin ends")
check(game.call("SaveGame", "SaveGame", "getKirelsDiamonds") > before, "the wheel pays diamonds")
check(string.find(game.find("CatalogUI/NewCatalog/WheelResult"):text(), "Rank: ", 1, true) == 1, "the rank is shown")

-- Closing the shop brings the HUD back.
game.find("CatalogUI/NewCatalog/ButtonQuitCatalog"):tap()
game.step(1)
check(game.find("CatalogUI/NewCatalog") == nil, "the shop closes")
_, cy, cz = shopCamera:position()
check(not shopCamera:enabled("Camera") and playCamera:enabled("Camera"), "closing brings the play camera back")
check(near(cz, 23.412), "the shop camera moved back, z = " .. cz)
