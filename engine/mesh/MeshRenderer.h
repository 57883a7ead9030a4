#pragma once
// Draws the object's MeshFilter mesh with one material colour (drawn by the renderer facility).

#include "engine/core/Component.h"
#include "engine/core/ComponentList.h"

#include <glm/vec4.hpp>

namespace engine {

struct Material {
    glm::vec4 color{1, 1, 1, 1};
    static void Fields(FieldTable<Material>& t) { t.Add("color", &Material::color); }
};

class MeshRenderer : public Component {
public:
    Material material;

    const glm::vec4& Color() const { return material.color; }
    void SetColor(const glm::vec4& c) { material.color = c; }

    /// Drawn while enabled and active: it is in Visibles' list for that time.
    void OnEnable() override;
    void OnDisable() override;

    static void Fields(FieldTable<MeshRenderer>& t) { t.Add("material", &MeshRenderer::material); }

private:
    ListSlot visibleSlot_;
};

}  // namespace engine
