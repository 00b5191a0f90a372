-- Photographs the scene twice from a script in the window: before and after
-- hiding the title. The files are named by VEXMOOR_SHOT_DIR.
local dir = assert(os.getenv("VEXMOOR_SHOT_DIR"), "VEXMOOR_SHOT_DIR")
game.step(2)
assert(game.screenshot(dir .. "/before.png") == true)
game.set("Title", "Text", "text", "")
game.set("Crate", "MeshRenderer", "enabled", false)
game.step(1)
game.screenshot(dir .. "/after.png")
local ok, err = pcall(game.screenshot, "/no/such/folder/shot.png")
assert(not ok and err:find("game.screenshot"), tostring(err))
