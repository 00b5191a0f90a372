// Field lists of the sound catalogue's clip records.
#include "presentation/SoundRecords.h"

namespace vex {

// Pairs each key of the scene data with a pointer to its member, which ClipRecordCodec uses to
// load and save. A clip added to the struct needs an entry here too, or its key is rejected on
// load and left out on save.
const std::vector<std::pair<std::string, AudioClipRef BackgroundMusic::*>>& BackgroundMusic::fields() {
    static const std::vector<std::pair<std::string, AudioClipRef BackgroundMusic::*>> list{
        {"wind2", &BackgroundMusic::wind2}};
    return list;
}

const std::vector<std::pair<std::string, AudioClipRef DoorSoundEffects::*>>& DoorSoundEffects::fields() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::pair<std::string, AudioClipRef DoorSoundEffects::*>> list{
        {"slidingDoorGate", &DoorSoundEffects::slidingDoorGate}};
    return list;
}

// save writes the keys in this order, while load accepts them in any order. A key absent from the
// data leaves its member untouched.
const std::vector<std::pair<std::string, AudioClipRef AudioClipsArchive::*>>& AudioClipsArchive::fields() {
    using A = AudioClipsArchive;
    static const std::vector<std::pair<std::string, AudioClipRef A::*>> list{{"yes", &A::yes},
                                                                             {"no", &A::no},
                                                                             {"shit", &A::shit},
                                                                             {"fuck", &A::fuck},
                                                                             {"niceOne", &A::niceOne},
                                                                             {"gotcha", &A::gotcha},
                                                                             {"thatWasTooEasy", &A::thatWasTooEasy},
                                                                             {"niceShot", &A::niceShot}};
    return list;
}

}  // namespace vex
