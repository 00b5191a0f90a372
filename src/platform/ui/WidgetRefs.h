// Null-safe setters over scene references that may be empty (a field the
// scene left unset, or an object already destroyed): each does nothing then.
#pragma once

#include <string>

#include "platform/scene/Object.h"
#include "platform/ui/Widgets.h"

namespace vex {

class GameObject;

void SetActive(const Ref<GameObject>& o, bool on);
// Active itself (not counting its parents); false for an empty reference.
bool IsActive(const Ref<GameObject>& o);
void SetText(const Ref<Text>& t, const std::string& value);
// The text of the object's `Text`.
void SetText(const Ref<GameObject>& o, const std::string& value);
// Whether the object's `Button` takes clicks.
void SetClickable(const Ref<GameObject>& o, bool on);
void SetFill(const Ref<Image>& image, float fill);

}  // namespace vex
