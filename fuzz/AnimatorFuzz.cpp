// The animator-controller loader on outside bytes.
#include <string>

#include "FuzzTarget.h"
#include "platform/animation/AnimatorController.h"
#include "platform/content/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    vex::Data doc;
    std::string error;
    // Input that is not valid JSON ends here, so FromData gets parsed trees only. Its result is
    // ignored: a refusal is fine, a crash is the finding.
    if (!vex::ParseJson(text, "fuzz.json", doc, error)) return 0;
    vex::AnimatorController controller;
    vex::AnimatorController::FromData(doc, "Fuzz", "fuzz.json", controller, error);
    return 0;
}
