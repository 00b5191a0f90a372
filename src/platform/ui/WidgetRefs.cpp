/*
 * Resolves a scene reference on every call and passes the value to the object or widget behind it,
 * so callers need no null checks.
 */
#include "platform/ui/WidgetRefs.h"

#include "platform/scene/GameObject.h"

namespace vex {

void SetActive(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}

bool IsActive(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g && g->activeSelf();
}

void SetText(const Ref<Text>& t, const std::string& value) {
    if (Text* w = t.get()) w->text = value;
}

// An object without a `Text` is left alone, just like an empty reference.
void SetText(const Ref<GameObject>& o, const std::string& value) {
    if (GameObject* g = o.get())
        if (Text* t = g->GetComponent<Text>()) t->text = value;
}

void SetClickable(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get())
        if (Button* b = g->GetComponent<Button>()) b->interactable = on;
}

void SetFill(const Ref<Image>& image, float fill) {
    if (Image* w = image.get()) w->setFillAmount(fill);
}

}  // namespace vex
