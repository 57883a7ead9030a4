#pragma once
// Interface elements the UI benchmarks build their HUDs from.

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

namespace bench {

/// An image element of `size` at `position` (reference-layout units) under `parent`.
inline engine::GameObject* Element(const char* name, engine::GameObject* parent, glm::vec2 position, glm::vec2 size) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    o->transform.SetLocalPosition({position, 0});
    o->AddComponent<engine::RectTransform>()->sizeDelta = size;
    o->AddComponent<engine::Image>();
    return o;
}

}  // namespace bench
