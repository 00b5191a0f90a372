-- A run that needs the stats service: on the start screen a finger on the
-- Mercenaries button sends the level check, and its "OK" reply opens the way
-- to the selection screen.
game.wait(1.0)
local b = game.find("CanvasMainMenu/ButtonMercenaries")
if not b then game.fail("no Mercenaries button") end
local x, y, w, h = b:rect()
game.touch(1, "began", x + w / 2, y + h / 2)
game.step(2)
game.touch(1, "ended", x + w / 2, y + h / 2)
-- The reply takes what it takes on the wire; headless frames are much quicker.
for _ = 1, 30000 do
  game.step(1)
  if game.scene() ~= "KirelOrvoIntro" then break end
end
game.wait(1.0)
if game.scene() == "KirelOrvoIntro" then game.fail("the level check's reply did not lead on: " .. game.alert()) end
