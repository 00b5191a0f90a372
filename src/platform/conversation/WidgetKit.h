// Small helpers to build widget trees from code (the subtitle panel, the
// quest log): an object with one widget, placed by anchors, pivot, position
// and size on the 1280 x 720 reference screen.
#pragma once

#include <string>

#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace vex::widgetkit {

struct Place {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{100, 30};
};

// Stretches over the whole parent.
inline Place Fill(Vector2 inset = {0, 0}) { return Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, inset}; }

template <class W>
W* Add(Engine& engine, const std::string& name, Transform* parent, const Place& p) {
    GameObject* o = engine.CreateGameObject(name, parent);
    o->setLayer(5);
    W* w = o->AddComponent<W>();
    w->anchorMin = p.anchorMin;
    w->anchorMax = p.anchorMax;
    w->pivot = p.pivot;
    w->anchoredPosition = p.position;
    w->sizeDelta = p.size;
    return w;
}

inline Text* AddText(Engine& engine, const std::string& name, Transform* parent, const Place& p,
                     const std::string& text, int fontSize, Color color, TextAnchor alignment) {
    Text* t = Add<Text>(engine, name, parent, p);
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    t->raycastTarget = false;
    return t;
}

// A button with a centred label child "Label" that calls `method` of
// `component` on `target` (with `arg` when not nil).
inline Button* AddButton(Engine& engine, const std::string& name, Transform* parent, const Place& p,
                         const std::string& label, GameObject& target, const std::string& component,
                         const std::string& method, const Data& arg = Data()) {
    Button* b = Add<Button>(engine, name, parent, p);
    b->normalColor = Color{0.17f, 0.24f, 0.31f, 0.92f};
    Binding binding;
    binding.target = &target;
    binding.component = component;
    binding.method = method;
    binding.arg = arg;
    binding.targetPath = target.name();
    b->onClick.push_back(binding);
    AddText(engine, "Label", &b->transform(), Fill(), label, 20, Color{1, 1, 1, 1}, TextAnchor::MiddleCenter);
    return b;
}

inline Text* LabelOf(Button* b) {
    if (!b) return nullptr;
    Transform* t = b->transform().FindChild("Label");
    return t ? t->gameObject().GetComponent<Text>() : nullptr;
}

}  // namespace vex::widgetkit
