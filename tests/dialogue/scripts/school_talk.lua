-- In the story-mode school: Kirel talks Schoolgirl_1_AI into following her,
-- seats her on a waiting chair in the corridor, handcuffs her and frees her
-- again, through double taps and the panel's response buttons. After every
-- talk the play screen is back: main camera, joystick, story-mode group, the
-- crosshair 1.5 s later, and no new talk for 2.5 s.
local GIRL = "Schoolgirl_1_AI"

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
local function prompt() return game.find("TextInformationCrosshair"):text() end
local function vars() return game.get(GIRL, "ThirdPersonCharacter", "aiVariables") end
local function motor(field) return game.get(GIRL, "ThirdPersonCharacter", field) end

-- Presses the shown response whose label is `text`.
local function respond(text)
  local shown = {}
  for i = 1, 6 do
    local b = game.find("Response" .. i)
    if b and b:active() then
      local label = b:child("Label"):text()
      shown[#shown + 1] = label
      if label:sub(label:find(" ") + 1) == text then
        b:tap()
        game.step(1)
        return
      end
    end
  end
  game.fail("no response '" .. text .. "' among: " .. table.concat(shown, " | "))
end

local function continue_to_end()
  for _ = 1, 4 do
    if game.find("ConversationCanvas") == nil then return end
    game.find("ContinueButton"):tap()
    game.step(1)
  end
  check(game.find("ConversationCanvas") == nil, "the panel is still up")
end

-- The play screen after a talk, and the 2.5 s block before the next one.
local function play_screen_back(what)
  check(game.get("FINAL_Camera/GameObjectPivot/MainCamera", "Camera", "enabled"), what .. ": main camera not back")
  check(not game.get("SequenceCamera", "Camera", "enabled"), what .. ": conversation camera still on")
  check(game.find("HUD/MobileSingleStickControl") ~= nil, what .. ": joystick group not back")
  check(game.find("HUD/StoryModeOnlyStuff") ~= nil, what .. ": story-mode group not back")
  check(game.static("AllStaticMemberVariable.blockNewUIDialogueForFewSeconds"), what .. ": no block")
  game.wait(1.6)
  check(game.find("HUD/CanvasCrosshair") ~= nil, what .. ": crosshair not back after 1.5 s")
  game.wait(1.0)
  check(not game.static("AllStaticMemberVariable.blockNewUIDialogueForFewSeconds"), what .. ": block did not end")
end

-- Kirel back at her start in the corridor, the waiting chairs ahead of her.
local START_X, START_Z = 103.0, 110.0
local function player_to_start()
  game.find("Player"):set_position(START_X, 0.3, START_Z)
  game.step(2)
end

-- Puts her 1.8 m in front of Kirel, where the look ray meets her.
local function bring_girl_in_front()
  player_to_start()
  local x, _, z = game.find("Player"):position()
  game.set(GIRL, "NavMeshAgent", "enabled", false)
  game.find(GIRL):set_position(x, 0, z + 1.8)
  game.step(2)
end

local function talk(first_line)
  check(prompt() == "Start Dialogue", "no 'Start Dialogue' prompt, got '" .. prompt() .. "'")
  double_tap()
  -- The speaker is the girl talked to, not the conversation's generic "Schoolgirl".
  check(game.find("SpeakerName"):text() == GIRL, "the speaker is " .. game.find("SpeakerName"):text())
  check(line() == first_line, "she opens with '" .. line() .. "', not '" .. first_line .. "'")
  check(game.get("SequenceCamera", "Camera", "enabled"), "the conversation camera is not on")
  check(game.find("HUD/MobileSingleStickControl") == nil, "the joystick group is still shown")
end

game.wait(1.5)  -- the school opens: NPCs brought in after 0.3 s, chairs taken after 0.5 s
check(game.scene() == "SceneFinalOutputSelectionReal", "not in the school")
check(game.find("StoryModeClock"):text():find("^CLOCK 7:45") ~= nil, "clock: " .. game.find("StoryModeClock"):text())
check(game.find("HUD/StoryModeOnlyStuff/ButtonQuestLog") ~= nil, "no quest-log button")
check(game.find("MyPrefab_All_AI_Characters/Juna Pell 1") ~= nil, "the seated pupils are not there")
check(game.find("untaggedJuna Pell 1") ~= nil, "Juna Pell 1 has not taken her chair")
check(game.find("MyPrefab_All_AI_Characters/Mira Solk") == nil, "a late arrival is there from the start")
check(game.find(GIRL) ~= nil, GIRL .. " was not brought in")

-- With the crossbow view up (its model shown) a double tap is dropped, so no talk is offered.
bring_girl_in_front()
check(prompt() == "Start Dialogue", "facing her, the prompt offers a talk: " .. prompt())
local crossbow = game.find_any("CrossbowOnCamera")
crossbow:set_active(true)
game.step(2)
check(prompt() ~= "Start Dialogue", "no Start Dialogue in the crossbow view")
crossbow:set_active(false)
game.step(2)

-- 1. Follow me.
bring_girl_in_front()
talk("Hi, Kirel. What do you want?")
respond("Follow me.")
check(vars().isFollwoing, "she does not follow")
check(game.get(GIRL, "NavMeshAgent", "enabled"), "her agent is off while she follows")
check(line() == "Okay, I'm coming.", "after 'Follow me.' she says '" .. line() .. "'")
continue_to_end()
play_screen_back("after following")

-- 2. Sit down on the waiting chair beside her.
bring_girl_in_front()
local free_before = #game.find_tagged("SchoolChair")
talk("Hi, Kirel. What do you want?")
respond("Sit down on that chair.")
check(motor("m_SitPose1"), "she does not sit")
check(not vars().isFollwoing, "she still follows while seated")
check(not game.get(GIRL, "NavMeshAgent", "enabled"), "her agent is on while seated")
local chair = game.find("untagged" .. GIRL)
check(chair ~= nil, "her chair was not renamed untagged" .. GIRL)
check(chair:tag() == "Untagged", "her chair keeps the tag " .. chair:tag())
check(#game.find_tagged("SchoolChair") == free_before - 1, "the free chairs did not drop by one")
continue_to_end()
play_screen_back("after sitting")
check(not game.get(GIRL, "NavMeshAgent", "enabled"), "seated, her agent came back on after the talk")

-- 3. Handcuffs: she stands up, her chair is free again, she follows cuffed.
player_to_start()
talk("I'm sitting here, Kirel.")
respond("Hands behind your back.")
check(vars().isArrested and not vars().isNormal, "she is not handcuffed")
check(vars().isFollwoing and not motor("m_SitPose1"), "she did not get up to follow")
check(game.find("untagged" .. GIRL) == nil, "her chair keeps her name")
check(#game.find_tagged("SchoolChair") == free_before, "her chair is not free again")
check(game.find_any(GIRL):child("Handcuffs"):active(), "the handcuffs are not shown")
continue_to_end()
play_screen_back("after the handcuffs")

-- 4. Free her.
bring_girl_in_front()
talk("Hi, Kirel. What do you want?")
respond("I'll take the cuffs off.")
check(not vars().isArrested and vars().isNormal, "she is still handcuffed")
check(not game.find_any(GIRL):child("Handcuffs"):active(), "the handcuffs are still shown")
continue_to_end()
play_screen_back("after freeing her")
