// SaveGame: start-up sequence, Save / Load with the unreadable-file rule, the
// status label and the menu settings stored in the document.
#include "state/SaveGame.h"

#include <filesystem>
#include <utility>

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "common/SceneNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assert.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/dialogue/Alerts.h"
#include "platform/render/Display.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "presentation/AudioManagerArchive.h"
#include "presentation/camera/MoveCamera.h"
#include "save/SaveCipher.h"
#include "save/SaveFileStore.h"
#include "save/TamperCode.h"

VEX_SETTING(SAVE_SYNC, "true", "flush the save file to the disk at every save");
VEX_SETTING(SAVE_WRITE_BEHIND, "true",
            "renew the tamper code, serialise, encrypt and write the save file on the save writer thread (the frame "
            "only copies the document)");

namespace vex {

SaveGame::SaveGame() = default;
// A store that goes (scene change, shutdown) leaves its saves on disk.
SaveGame::~SaveGame() { SaveFileStore::Flush(); }

std::string SaveGame::saveFilePath() const { return Files::DataDir() + "/" + SAVE_GAME_FILE_NAME; }

std::string SaveGame::currentSceneName() { return LoadingScene::LoadingSceneName; }

void SaveGame::playSound(void (AudioManagerArchive::*operation)()) {
    if (auto* sounds = FindComponent<AudioManagerArchive>(engine(), "AudioManager")) (sounds->*operation)();
}

void SaveGame::setInfoText(const std::string& text) {
    for (GameObject* o : {infotexttextCondition.get(), importStatusText.get()})
        if (Text* t = o ? o->GetComponent<Text>() : nullptr) t->text = text;
}

/* START-UP */

std::vector<SaveGame::SceneStartStep>& SaveGame::SceneStartSteps() {
    static std::vector<SceneStartStep> steps;
    return steps;
}

void SaveGame::AddSceneStartStep(SceneStartStep step) {
    VEX_ASSERT(step != nullptr, "a scene start step is a function");
    SceneStartSteps().push_back(step);
}

void SaveGame::Start() {
    // The layers above come first: every scene with the player gets her
    // avatar, so the stored outfit is shown everywhere.
    for (SceneStartStep step : SceneStartSteps()) step(engine());
    currentVersion = VEX_VERSION;
    initResolutionFPS();
    initUIButtons();
    file = saveFilePath();
    engine().setQuitCheck(this, [this] { return unsavedProgressQuestion(); });
    // A save queued a moment ago (a restored document) is on disk first, so
    // whether the file exists does not depend on the writer thread's speed.
    SaveFileStore::Flush();
    if (Files::Exists(file)) {
        Log::Line("SAVE GAME FILE DOES EXIST");
    } else {
        Log::Line("SAVE GAME FILE DOES NOT EXIST");
        // A backup without a save file means a save was cut short: Load
        // starts from the backup instead of a new document.
        if (!Files::Exists(SaveFileStore::BakPath(file))) {
            newJSON.reset();  // exactly the new document's text is written
            JSON fresh = JSON::CreateNew();
            Save(file, fresh.ToJson());
        }
    }
    Load();
    doCustomizeKirel();
    doCustomizeKirel();
    StartCoroutine(LoadPeriod(0.5f));
    uiButtonHideStats();
    doMyAntiCheatUpdate();
}

void SaveGame::initResolutionFPS() {
    Display& display = engine().system<Display>();
    display.SetResolution(1280, 720, true);
    display.SetTargetFrameRate(60);
}

/* SAVE AND LOAD */

void SaveGame::Save(const std::string& /*f*/, const std::string& message) {
    const bool behind = Settings::GetBool("SAVE_WRITE_BEHIND");
    const bool queueDocument = newJSON && behind && !writeBlocked_;
    if (queueDocument) {
        // The privileged-id step changes the held document and the game, so it
        // runs here; the digest itself is the writer's, on its copy.
        if (DoSpecialTreatmentForUniquDeviceIds(*newJSON)) AllStaticMemberVariable::globalShowAds = false;
    } else if (newJSON) {
        newJSON->jsonAntiCheat.antiCheatCode = renewTamperCode(*newJSON);
        renewedCode_.reset();
    }
    if (file.empty()) file = saveFilePath();
    if (writeBlocked_) {
        Log::Line("SAVE GAME NOT WRITTEN: the unreadable file " + file + " is kept");
        return;
    }
    std::string error;
    const bool sync = Settings::GetBool("SAVE_SYNC");
    bool ok = true;
    if (queueDocument) {
        // The writer renews the tamper code, makes the text and encrypts it, all
        // on a copy it owns: the frame pays for the copy alone.
        renewedCode_ = std::make_shared<RenewedTamperCode>();
        std::unique_ptr<JSON> copy = SaveFileStore::TakeSpareDocument();
        if (copy)
            *copy = *newJSON;
        else
            copy = std::make_unique<JSON>(*newJSON);
        ok = SaveFileStore::QueueDocument(file, std::move(copy), sync, renewedCode_);
    } else if (behind)
        ok = SaveFileStore::QueueJson(file, message, &error, sync);
    else
        ok = SaveFileStore::WriteJson(file, newJSON ? newJSON->ToJson() : message, &error, sync);
    if (!ok) Log::Line("SAVE GAME FILE COULD NOT BE WRITTEN: " + file + ": " + error);
    reportSaveFailure();
}

void SaveGame::SaveCurrent() {
    if (batchDepth_ > 0) {
        batchSavePending_ = true;
        return;
    }
    // Save writes the held document's own text; no need to build it twice.
    if (newJSON) Save(file, std::string());
}

void SaveGame::BeginBatch() { ++batchDepth_; }

void SaveGame::EndBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    if (std::exchange(batchSavePending_, false)) SaveCurrent();
}

void SaveGame::Update() {
    takeRenewedTamperCode();
    if (SaveFileStore::HasNewFailure()) reportSaveFailure();
}

void SaveGame::takeRenewedTamperCode() {
    if (!renewedCode_ || !renewedCode_->ready.load(std::memory_order_acquire)) return;
    if (newJSON) newJSON->jsonAntiCheat.antiCheatCode = renewedCode_->code;
    renewedCode_.reset();
}

void SaveGame::reportSaveFailure() {
    std::string path, reason;
    if (!SaveFileStore::TakeNewFailure(&path, &reason)) return;
    exitUnsavedUntil_ = -1.0;  // a new loss: the exit asks again
    const std::string folder = std::filesystem::path(path).parent_path().string();
    Log::Line("SAVE GAME PROGRESS NOT SAVED: " + path + ": " + reason + "; the game tries again at every save");
    Alerts::Show(engine(),
                 "YOUR PROGRESS IS NOT SAVED\nThe save file in " + folder + " cannot be written: " + reason +
                     "\nThe game tries again at every save.",
                 12.0f);
}

void SaveGame::Load() {
    if (file.empty()) file = saveFilePath();
    bool missing = false;
    DecodedSave read;
    auto bytes = SaveFileStore::ReadBytes(file, &read.error, &missing);
    if (bytes) {
        std::string error;
        read.doc = importFunctionATTENTION(*bytes, &error);
        read.error = error;
    }

    if (!read.doc) {
        // Never overwrite what could not be read: set it aside, then start
        // from the backup when that one reads, else from a new document.
        std::string kept;
        if (!missing) {
            kept = SaveFileStore::MoveAside(file);
            Log::Line("SAVE GAME FILE UNREADABLE: " + file + ": " + read.error +
                      (kept.empty() ? " (it could not be moved aside)" : "; kept as " + kept));
        } else {
            Log::Line("SAVE GAME FILE MISSING: " + file);
        }
        const std::string bak = SaveFileStore::BakPath(file);
        DecodedSave backup = SaveFileStore::ReadFile(bak);
        std::string from;
        renewedCode_.reset();  // a code queued for the document replaced here
        if (backup.doc) {
            newJSON = std::move(backup.doc);
            from = "the backup " + bak;
        } else {
            newJSON = std::make_unique<JSON>(JSON::CreateNew());
            from = "a new save game";
        }
        Log::Line("SAVE GAME RESTORED FROM " + from);
        if (!kept.empty())
            setInfoText("The save game could not be read (" + read.error + ").\nIt was kept as " + kept +
                        "\nThe game continues from " + from + ".");
        // When the unreadable file is still in place, nothing is written over it.
        writeBlocked_ = kept.empty() && !missing;
        if (writeBlocked_)
            setInfoText("The save game could not be read (" + read.error + ") and stays untouched: " + file);
        SaveCurrent();
        doSpecialBecauseOfUpdate();
        return;
    }
    newJSON = std::move(read.doc);
    renewedCode_.reset();  // the file's document carries its own code
    writeBlocked_ = false;
    if (newJSON->installIdDrawnOnRead) {
        // The file had no install id: keep the one just drawn for good.
        newJSON->installIdDrawnOnRead = false;
        SaveCurrent();
    }
    doSpecialBecauseOfUpdate();
}

std::unique_ptr<JSON> SaveGame::importFunctionATTENTION(const std::string& tmpInfo, std::string* error) {
    Log::Line(SaveCipher::IsPlainDocument(tmpInfo) ? "OLD SAFEGAME" : "NEW SAFEGAME");
    DecodedSave d = SaveFileStore::Decode(tmpInfo);
    if (!d.doc && error) *error = d.error;
    return std::move(d.doc);
}

std::string SaveGame::Encrypt(const std::string& toEncrypt) {
    std::string out, error;
    if (!SaveCipher::Encrypt(toEncrypt, out, &error)) Log::Line("ENCRYPT FAILED: " + error);
    return out;
}

std::string SaveGame::Decrypt(const std::string& toDecrypt) {
    std::string out, error;
    if (!SaveCipher::Decrypt(toDecrypt, out, &error)) Log::Line("DECRYPT FAILED: " + error);
    return out;
}

void SaveGame::autoSave() { SaveCurrent(); }
void SaveGame::doAutoSave() { SaveCurrent(); }

void SaveGame::OnDestroy() { engine().clearQuitCheck(this); }

bool SaveGame::progressUnsavedAtQuit(std::string* reason, std::string* path) {
    SaveCurrent();
    SaveFileStore::Flush();  // the last save is on disk before the game ends
    takeRenewedTamperCode();
    return SaveFileStore::UnsavedProgress(reason, path) && *path == file;
}

void SaveGame::uiButtonExitGame() {
    std::string reason, path;
    const double now = engine().time().unscaledTime;
    if (progressUnsavedAtQuit(&reason, &path) && now > exitUnsavedUntil_) {
        // Asked first: quitting now loses what the file does not hold.
        exitUnsavedUntil_ = now + 10.0;
        Log::Line("SAVE GAME PROGRESS NOT SAVED at exit: " + path + ": " + reason);
        Alerts::Show(engine(),
                     "YOUR PROGRESS IS NOT SAVED (" + reason +
                         ")\nPress Exit again to quit without it, or free the "
                         "folder " +
                         std::filesystem::path(path).parent_path().string() + " and try again.",
                     10.0f);
        return;
    }
    engine().quitRequested(true);
}

std::string SaveGame::unsavedProgressQuestion() {
    std::string reason, path;
    if (!progressUnsavedAtQuit(&reason, &path)) return std::string();
    Log::Line("SAVE GAME PROGRESS NOT SAVED at window close: " + path + ": " + reason);
    return "YOUR PROGRESS IS NOT SAVED\nThe save file cannot be written (" + reason +
           ").\nQuit without it, or stay, free the folder " + std::filesystem::path(path).parent_path().string() +
           " and try again.";
}

std::string SaveGame::renewTamperCode(JSON& document) {
    bool noAds = false;
    std::string code = GetAntiCheatCode(document, &noAds);
    if (noAds) AllStaticMemberVariable::globalShowAds = false;  // a privileged install id
    return code;
}

bool SaveGame::checkAntiCheat(JSON& document) {
    if (&document == newJSON.get()) {
        // The held document's code may still be on its way from the writer.
        SaveFileStore::Flush();
        takeRenewedTamperCode();
    }
    const std::string stored = document.jsonAntiCheat.antiCheatCode;
    return stored == renewTamperCode(document);
}

std::string SaveGame::getStateOfEasterEggChallenge() {
    return newJSON ? newJSON->jsonQuestManager.questEasterEggState : JSONQuestManager().questEasterEggState;
}

std::string SaveGame::statusLabelText() const {
    const std::string id = newJSON ? newJSON->jsonAntiCheat.uniqueDeviceId : std::string();
    return "Passed   ID: " + id + "   V: " + currentVersion;
}

void SaveGame::doMyAntiCheatUpdate() {
    Load();
    if (GameObject* label = antiCheatPassedFailed.get())
        if (Text* t = label->GetComponent<Text>()) t->text = statusLabelText();
    if (!newJSON) return;
    LoadValuesToTheUI(*newJSON);
    LoadMenuConfig(*newJSON);
}

/* MENU SETTINGS */

void SaveGame::LoadMenuConfig(JSON& document) {
    AllStaticMemberVariable::showFlowingNumbers = document.jsonConfig.isScoreNumberVisible;
    if (Slider* s = menuSet2SliderMyCameraSensitiveSlider.get())
        s->setValue(document.jsonConfig.cameraRotationSpeed, false);
    MoveCamera::turnSpeed = document.jsonConfig.cameraRotationSpeed;
    uiMenuOnChangeCamSliderRotationSpeed();
    showMenuStates();
}

namespace {
void SetLabelBelow(GameObject* button, const std::string& text) {
    if (!button) return;
    if (Text* label = button->GetComponentInChildren<Text>(true)) label->text = text;
}
}  // namespace

void SaveGame::showMenuStates() {
    const bool music = newJSON ? newJSON->jsonConfig.isBackgroundMusicOn : true;
    if (GameObject* menu = menuSet2MenuParent.get())
        if (Transform* b = menu->transform().Find("ButtonMusicOnOff"))
            SetLabelBelow(&b->gameObject(), std::string("Music: ") + (music ? "On" : "Off"));
    SetLabelBelow(menuSet2HideShowScoreNumber.get(),
                  std::string("Damage numbers: ") + (AllStaticMemberVariable::showFlowingNumbers ? "On" : "Off"));
}

void SaveGame::uiMenuOnChangeCamSliderRotationSpeed() {
    Slider* s = menuSet2SliderMyCameraSensitiveSlider.get();
    if (!s) return;
    const float speed = s->value();
    MoveCamera::turnSpeed = speed;
    menuUpdateSlider(speed);
    if (Text* t = menuSet2TextMyCameraSensitiveSlider.get())
        t->text = "Camera Rotation Speed: " + std::to_string(static_cast<int>(speed));
}

void SaveGame::menuActivateBGMusic(bool on) {
    if (!newJSON) return;
    newJSON->jsonConfig.isBackgroundMusicOn = on;
    SaveCurrent();
}

void SaveGame::menuActivateUISlider(bool on) {
    if (!newJSON) return;
    newJSON->jsonConfig.isShowingUISlider = on;
    SaveCurrent();
}

void SaveGame::menuActivateShowingDamageNumbers(bool on) {
    if (!newJSON) return;
    newJSON->jsonConfig.isScoreNumberVisible = on;
    SaveCurrent();
}

void SaveGame::menuUpdateSlider(float speed) {
    if (!newJSON) return;
    newJSON->jsonConfig.cameraRotationSpeed = speed;
    SaveCurrent();
}

void SaveGame::uiMenuButtonHideShowScoreNumbers() {
    playSound(&AudioManagerArchive::playAudioClick);
    const bool shown = !AllStaticMemberVariable::showFlowingNumbers;
    AllStaticMemberVariable::showFlowingNumbers = shown;
    menuActivateShowingDamageNumbers(shown);
    showMenuStates();
}

void SaveGame::uiMenuAudoBackGroundMusicOnOff() {
    AudioSource* music = FindComponent<AudioSource>(engine(), "AudioManager");
    if (!music) return;
    if (music->isPlaying()) {
        music->Stop();
        menuActivateBGMusic(false);
    } else {
        music->Play();
        menuActivateBGMusic(true);
    }
    showMenuStates();
}

}  // namespace vex
