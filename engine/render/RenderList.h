#pragma once
// The CPU half of a frame, without GL: the pieces collected from the scene, culled to the view and
// put in drawing order, and the shadow map's box fitted to the view with the casters inside it.
// The renderer's GL passes only draw what this leaves in its lists.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace engine {

struct GpuMesh;  // a mesh as the GL backend uploaded it

/// The camera a frame is drawn from.
struct RenderView {
    glm::mat4 view{1}, proj{1};
    glm::vec3 position{0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    float fieldOfView = 60, nearPlane = 0.3f, farPlane = 1000, aspect = 16.0f / 9.0f;
};

/// One mesh to draw this frame.
struct RenderItem {
    const GpuMesh* mesh = nullptr;
    glm::vec3 boundsMin{0}, boundsMax{0};  // the mesh's own box
    glm::mat4 model{1};
    glm::vec4 color{1};
    bool castsShadow = true;
    bool outline = false;
    glm::vec4 outlineColor{0};
    float outlineWidth = 0;
    // Filled by CullAndSort.
    float depth = 0;  // of the world box's centre, along the view direction
    float nearest = 0;  // from the camera to the nearest point of the world box
};

/// Where the shadow map lies: world to its clip space, world to its texture coordinates and depth
/// (0..1), and the part of the map (from its second texel on each side) that holds the view.
struct ShadowFit {
    glm::mat4 lightViewProj{1}, shadowMatrix{1};
    glm::ivec2 texels{1, 1};
    float texel = 0;  // world size of one texel
};

class RenderList {
public:
    /// This frame's pieces; pointers into it stay valid until the next Clear.
    std::vector<RenderItem> items;

    void Clear();
    /// Drops what is outside the view; orders the opaque pieces (alpha ≥ 0.999) front to back and
    /// the translucent ones back to front.
    void CullAndSort(const RenderView& view);
    /// Fits a mapSize² shadow map to the view out to `distance` for a light shining along
    /// `lightDir`, and picks the shadow casters inside its box. The texel size comes from a sphere
    /// around that slice of the view, so it does not change as the camera turns, and the box is
    /// snapped to whole texels, so shadow edges do not crawl as the camera moves.
    void FitShadows(const RenderView& view, const glm::vec3& lightDir, float distance, int mapSize);

    const glm::mat4& ViewProj() const { return viewProj_; }
    /// Whether a world box (centre, half extents) is at least partly inside the view.
    bool InView(const glm::vec3& center, const glm::vec3& extent) const;
    const std::vector<RenderItem*>& Opaque() const { return opaque_; }
    const std::vector<RenderItem*>& Translucent() const { return translucent_; }
    const std::vector<RenderItem*>& Casters() const { return casters_; }
    const ShadowFit& Shadow() const { return shadow_; }
    int Culled() const { return culled_; }

private:
    glm::mat4 viewProj_{1};
    glm::vec4 frustum_[6];
    std::vector<RenderItem*> opaque_, translucent_, casters_;
    ShadowFit shadow_;
    int culled_ = 0;
};

}  // namespace engine
