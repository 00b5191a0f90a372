// The game's process-wide statics by name ("LoadingScene.LoadingSceneName",
// "AllStaticMemberVariable.skipAdsOnce", "InputFlags.gameIsPausedExtern"),
// so automation scripts and tools can read and set them.
//
//     VEX_STATIC(InputFlags, gameIsPausedExtern);   // at file scope, in a .cpp
#pragma once

#include <string>
#include <vector>

#include "platform/core/Data.h"
#include "platform/scene/Object.h"

namespace vex {

class GameObject;

class Statics {
public:
    static bool Register(const std::string& name, bool* value);
    static bool Register(const std::string& name, int* value);
    static bool Register(const std::string& name, float* value);
    static bool Register(const std::string& name, double* value);
    static bool Register(const std::string& name, std::string* value);
    // Object statics (a carried weapon ...): scripts read them as the object's
    // path (nil for none) and set them by path; C++ uses GetObject / SetObject.
    static bool Register(const std::string& name, Ref<GameObject>* value);

    // False when the name is unknown (or, for Set, the value has the wrong kind).
    static bool Get(const std::string& name, Data& out);
    static bool Set(const std::string& name, const Data& value, std::string* error = nullptr);
    static std::vector<std::string> Names();
    // Every registered static back to the value it had when it was registered
    // (its initial value; object statics to none): the fresh process state
    // each test starts from.
    static void ResetAll();

    // An object static's target (nullptr when none, destroyed or not an object static).
    static GameObject* GetObject(const std::string& name);
    // False when the name is not an object static.
    static bool SetObject(const std::string& name, GameObject* object);
};

}  // namespace vex

#define VEX_STATIC_CAT2(a, b) a##b
#define VEX_STATIC_CAT(a, b) VEX_STATIC_CAT2(a, b)
#define VEX_STATIC(CLASS, MEMBER)                                                               \
    static const bool VEX_STATIC_CAT(vexStatic_##CLASS##_##MEMBER, __LINE__) [[maybe_unused]] = \
        ::vex::Statics::Register(#CLASS "." #MEMBER, &CLASS::MEMBER)
