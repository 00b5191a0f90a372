-- In the real program, on the fixture scene DialogueTalkTest: a double tap on
-- the schoolgirl starts the talk, the panel's response buttons make her
-- follow and then sit on the chair beside her, and the play screen comes back
-- after each talk (with the 2.5 s block in between).
local function check(cond, what)
  if not cond then game.fail(what) end
end

local function double_tap()
  for _ = 1, 2 do
    game.touch(1, "began", 1000, 360)
    game.step(1)
    game.touch(1, "ended", 1000, 360)
    game.step(1)
  end
end

local function line() return game.find("SubtitleText"):text() end

game.wait(1)
check(game.find("Prompt"):text() == "Start Dialogue", "no prompt, got '" .. game.find("Prompt"):text() .. "'")

double_tap()
check(game.find("SpeakerName"):text() == "Schoolgirl_1_AI", "the speaker is the girl talked to, not " .. game.find("SpeakerName"):text())
check(line() == "Hi, Kirel.", "first line is '" .. line() .. "'")
check(game.get("SequenceCamera", "Camera", "enabled"), "the conversation camera is not on")
game.find("Response1"):tap()
game.step(1)
check(game.get("Schoolgirl_1_AI", "ThirdPersonCharacter", "aiVariables").isFollwoing, "she does not follow")
check(line() == "Okay, I'm coming.", "after 'Follow me.' the line is '" .. line() .. "'")
game.find("ContinueButton"):tap()
game.step(1)
check(game.find("ConversationCanvas") == nil, "the panel is still up")
check(game.get("MainCamera", "Camera", "enabled"), "the main camera is not back")
check(game.static("AllStaticMemberVariable.blockNewUIDialogueForFewSeconds"), "no block after the talk")

game.wait(2.6)
check(not game.static("AllStaticMemberVariable.blockNewUIDialogueForFewSeconds"), "the block did not end")
double_tap()
game.find("Response2"):tap()  -- "Sit down there."
game.step(1)
check(game.find("untaggedSchoolgirl_1_AI") ~= nil, "the chair was not taken")
check(line() == "Fine.", "after 'Sit down there.' the line is '" .. line() .. "'")
game.find("ContinueButton"):tap()
game.step(1)
check(game.find("ConversationCanvas") == nil, "the panel is still up after the second talk")
