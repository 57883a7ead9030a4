#pragma once
// The renderer: draws the scene and the interface with OpenGL ES 3.0 (GLSL ES 3.00) into the
// current context's framebuffer, sized engine::Screen (drawable pixels). It only reads the scene;
// no game rule depends on it. It is in the engine's system list only for windowed and screenshot
// runs, which add it before the engine is made; it then runs in FramePhase::Render.
//
// Draw order of a frame, and the blending of each step:
//   1. Shadow map   when the first live Light has Shadows::Hard: depth of the casters (opaque
//                   pieces, and translucent ones of alpha ≥ 0.6) into one small depth map whose
//                   light-space box is fitted to the view out to settings.shadowDistance;
//                   closed pieces draw only their faces turned from the light.
//   2. Opaque       MeshRenderers with alpha ≥ 0.999, culled to the view, front to back (those
//                   within the shadow distance first); depth test and write, no blending.
//                   Lambert + hemisphere ambient, shadow, linear fog.
//   3. Sky          one full-screen triangle at the far plane where nothing was drawn: a gradient
//                   from settings.skyHorizon to the camera's background colour overhead.
//   3b. Decals      quads on the surfaces they were placed on, after the opaque scene and the sky:
//                   depth test pulled towards the camera by a polygon offset, no depth write,
//                   straight alpha blending; lit like the surface (Lambert, ambient, shadow, fog).
//                   Culled to the view and to the side of the surface the camera is on.
//   4. Translucent  the rest of the MeshRenderers, back to front, straight alpha blending
//                   (src·a + dst·(1−a)); depth test, no depth write.
//   5. Billboards   camera-facing quads, unlit, depth test without write; additive (src·a + dst)
//                   or alpha-blended as each says, in scene order.
//   6. Outlines     objects with an enabled Outline: their silhouette is marked in the stencil
//                   buffer, then drawn grown by the outline width outside the mark, over the scene.
//   (With settings.renderScale below 1, steps 2–6 draw into a smaller offscreen target that is
//   then scaled up onto the screen with linear filtering.)
//   7. Interface    the frame's UiDrawList (see SetInterfaceBuilder) in list order, screen pixels,
//                   no depth, straight alpha blending; textures: white, the glyph atlas, sprites.
// What is drawn and in which order (culling, sorting, the shadow box and its casters) is worked
// out on the CPU by RenderList; the passes above only draw its lists.
// Meshes are uploaded once per Mesh::Version(); sprites once per name.

#include "engine/core/Engine.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/UiDrawList.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Component;
class Mesh;
class Scene;
class GameObject;

/// A mesh as uploaded: its buffers and what drawing it needs to know.
struct GpuMesh {
    std::weak_ptr<const Mesh> owner;  // expired: the address may belong to another mesh now
    uint32_t version = 0;
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    bool closed = false;  // a volume's surface: its faces towards the light need no shadow map
    glm::vec3 boundsMin{0}, boundsMax{0};
};

class Renderer final : public EngineSystem {
public:
    Renderer();
    ~Renderer() override;

    /// The running engine's renderer; null when the engine has none (headless runs).
    static Renderer* Find() { return Engine::Exists() ? Engine::Get().FindSystem<Renderer>() : nullptr; }

    void OnPhase(FramePhase phase, float deltaSeconds) override;
    /// Draws one frame of the engine's scenes; needs a current GL ES 3.0 context.
    void Draw();

    /// Fills the frame's interface for a screen of width × height pixels; the list holds the last
    /// frame's, for the builder to refill (and keep its capacity).
    /// Process-wide; without one, the interface pass draws nothing.
    using InterfaceBuilder = std::function<void(Scene& scene, int width, int height, UiDrawList& out)>;
    static void SetInterfaceBuilder(InterfaceBuilder builder);

    /// The glyph atlas for UiDrawCommand::Texture::Glyphs: 8-bit coverage, bottom row first,
    /// re-uploaded whenever `version` changes. Process-wide; without one, glyph commands draw
    /// from a white texture.
    struct GlyphAtlas {
        const uint8_t* coverage = nullptr;
        int width = 0, height = 0;
        uint32_t version = 0;
    };
    using GlyphAtlasSource = std::function<GlyphAtlas()>;
    static void SetGlyphAtlasSource(GlyphAtlasSource source);

    /// Waits until the GPU (or the software rasterizer) has drawn everything asked of it.
    static void Finish();
    /// Reads the framebuffer (call before the swap) as RGBA, the top row first.
    static bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba);

    /// This run's picture settings (shadow distance, fog, sky, ambient light).
    RenderSettings settings;

    /// Checks glGetError after each pass and logs the pass that raised one; on in debug builds.
    bool checkErrors;
    /// GL errors seen since the renderer was made (counted only while checkErrors is on).
    int ErrorCount() const { return errors_; }

    struct Stats {
        int opaque = 0, translucent = 0, culled = 0, shadowCasters = 0, billboards = 0, outlines = 0, uiCommands = 0;
        int decals = 0;
        int meshUploads = 0;  // since the renderer was made
        double cpuSeconds = 0;  // spent in Draw on this thread (the rasterizer may still be at work)
    };
    const Stats& LastFrame() const { return stats_; }

    /// A GLSL ES 3.00 program exactly as the renderer handed it to GL, preamble and defines included.
    struct ProgramSource {
        std::string name, vertex, fragment;
    };
    /// The programs compiled for the current context, in the order they were built (empty before the
    /// first frame): what a shader check validates against the phone's language level.
    const std::vector<ProgramSource>& Programs() const { return programs_; }

private:
    struct BillboardItem {
        glm::vec3 position;
        glm::vec2 size;
        glm::vec4 color;
        bool additive;
    };

    struct DecalItem {
        glm::vec3 center, right, up, normal;  // right and up: half the quad's width and height; normal: out of the surface
        glm::vec4 color;
        const std::string* sprite;  // the component's, alive while the frame draws
    };

    bool InitGl();
    void FreeGl();
    /// Compiles and links one program and keeps its sources (Programs); 0 when GL refuses it.
    unsigned LinkProgram(const char* vertex, const char* fragment, const char* name);
    const GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    /// Starts GL on the first frame; false when it could not.
    bool GlReady();
    /// Fills the list, the billboards, the decals and the light from what Visibles holds of the
    /// active and kept scenes, in scene order.
    void CollectScene();
    /// Takes the view from the main camera; returns the sky's colour overhead.
    glm::vec3 TakeView(const Camera* camera, float aspect);
    /// The offscreen target a scaled 3D view is drawn into, sized width × height; false when GL
    /// refuses it (the view is then drawn at full size).
    bool SceneTarget(int width, int height);
    void DrawShadowMap();
    /// Opaque, sky, decals, translucent, billboards and outlines.
    void DrawView(bool shadows, float normalOffset, const glm::vec3& top);
    /// The lit pieces in the list's order, or with byProgram those with the shadow lookup first.
    void DrawItems(const std::vector<RenderItem*>& items, bool byProgram);
    /// The uniforms the lit and decal programs share: view, shadow matrix and strength, light, ambient, fog.
    void SetSceneLighting(unsigned program, float normalOffset, float shadowStrength) const;
    void DrawSky(const glm::vec3& top);
    void DrawDecals(bool shadows, float normalOffset);
    void DrawBillboards();
    void DrawOutlines();
    void DrawInterface(int width, int height);
    unsigned SpriteTexture(const std::string& name);
    void CheckErrors(const char* pass);

    bool glReady_ = false, glFailed_ = false;
    unsigned litProgram_ = 0, litShadowProgram_ = 0, depthProgram_ = 0, skyProgram_ = 0, billboardProgram_ = 0, outlineProgram_ = 0,
             uiProgram_ = 0;
    unsigned decalProgram_ = 0;
    unsigned skyVao_ = 0, quadVao_ = 0, quadVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    unsigned shadowTexture_ = 0, shadowFbo_ = 0, whiteTexture_ = 0, glyphTexture_ = 0;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    glm::ivec2 sceneSize_{0, 0};  // of the scene target's buffers
    glm::ivec2 viewSize_{1, 1};  // the 3D view's pixels this frame
    uint32_t glyphVersion_ = 0;
    int glyphWidth_ = 0, glyphHeight_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<std::string, unsigned> sprites_;
    std::vector<uint32_t> indexScratch_;
    std::vector<float> vertexScratch_;
    std::vector<ProgramSource> programs_;

    // This frame's view of the scene, kept between frames for their capacity.
    RenderList list_;
    RenderView view_;
    std::vector<BillboardItem> billboards_;
    std::vector<DecalItem> decals_;
    std::vector<Component*> visible_;
    UiDrawList ui_;
    glm::vec3 lightDir_{0, -1, 0}, lightColor_{0};
    float shadowStrength_ = 0;
    float shadowReach_ = -1;  // pieces nearer than this are drawn with the shadow lookup
    bool lightFound_ = false, shadowsOn_ = false;
    int errors_ = 0;
    Stats stats_;
};

}  // namespace engine
