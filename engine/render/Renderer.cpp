/*
 * Draws a frame with OpenGL ES 3 when the Render phase arrives. Draw copies the scene's light,
 * meshes, billboards and decals into per-frame lists, has the render list cull and sort the
 * meshes, then runs the passes in a fixed order: shadow map, opaque, sky, decals, translucent,
 * billboards, outlines, interface. The passes share view_, list_, the light fields and the GL
 * state left by the pass before, so moving one means checking its depth, blend and culling state.
 * GL objects are made at the first draw and kept, so the context must be current while drawing and
 * when the renderer is destroyed.
 */
#include "engine/render/Renderer.h"

#include "engine/camera/Camera.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/mesh/Visibles.h"
#include "engine/render/Billboard.h"
#include "engine/render/Decal.h"
#include "engine/render/Light.h"
#include "engine/ui/Outline.h"
#include "engine/ui/SpriteLibrary.h"

#include <GLES3/gl3.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

// Side of the square shadow map in texels. InitGl allocates the texture with it and Draw hands it
// to FitShadows; the two must agree, or the fitted viewport and matrices would not match the
// texture. At 16 bits a texel, 512 × 512 takes 512 KB.
constexpr int kShadowMapSize = 512;
// Pieces fainter than this cast no shadow: a glass pane, a fragment fading out.
constexpr float kShadowAlpha = 0.6f;

// The hook lives in a function-local static, so it is constructed on first use and may be set
// before any renderer exists. It belongs to the process and not to one renderer: setting it again
// replaces it for all of them. DrawInterface tests for an empty one.
Renderer::InterfaceBuilder& InterfaceBuilderSlot() {
    static Renderer::InterfaceBuilder builder;
    return builder;
}
// Process-wide like the builder's slot. While it is empty no glyph texture is made, and glyph
// commands draw with the white pixel.
Renderer::GlyphAtlasSource& GlyphAtlasSlot() {
    static Renderer::GlyphAtlasSource source;
    return source;
}

// What changes from one draw to the next (model, colour) is a vertex-stage uniform; the colour
// reaches the fragment stage as a flat varying. A fragment-stage uniform changed per draw makes
// Mesa's software rasterizer copy the fragment constants (a 64 KB block) into the queued frame at
// every draw: 16 MB a frame for the game scene, allocated, faulted in and freed again.
const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;  // world to the shadow map's texture coordinates and depth, 0..1
uniform float u_normalOffset;
uniform vec4 u_color;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_light;
flat out vec4 v_color;
void main() {
    v_color = u_color;
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = normalize(u_normalMatrix * a_normal);
    // Looking the shadow up a little off the surface keeps a face from shadowing itself.
    v_light = u_shadowMatrix * vec4(world.xyz + v_normal * u_normalOffset, 1.0);
    gl_Position = u_viewProj * world;
}
)";

// The light a surface gets in the lit and decal programs: Lambert, with the shadow lookup when
// built with SHADOWS, hemisphere ambient, then linear fog. The lit program is built twice, with and
// without SHADOWS: the rasterizer runs both sides of a branch, so a switched-off lookup would still
// cost every pixel.
const char* const kSceneLighting = R"(
precision highp float;
precision highp sampler2DShadow;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_cameraPos;
uniform vec3 u_fogColor;
uniform vec3 u_fog;  // start, 1 / (end - start), on
uniform vec3 u_shadow;  // strength, fade out with the distance: scale, offset
uniform sampler2DShadow u_shadowMap;
vec3 SceneLight(vec3 color, vec3 n, vec3 world, vec4 light) {
    float ndl = max(dot(n, -u_lightDir), 0.0);
    float distanceToCamera = distance(world, u_cameraPos);
#ifdef SHADOWS
    // The light's projection is orthographic (w = 1). Off the fitted box the lookup lands on the
    // map's cleared border and reads lit; beyond its far side it is clamped in.
    float inShadow = texture(u_shadowMap, vec3(light.xy, min(light.z, 1.0) - 0.0005));
    float lit = mix(inShadow, 1.0, clamp(distanceToCamera * u_shadow.y + u_shadow.z, 0.0, 1.0));
    float direct = ndl * mix(1.0 - u_shadow.x, 1.0, lit);
#else
    float direct = ndl;
#endif
    vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
    vec3 c = color * (ambient + u_lightColor * direct);
    float f = u_fog.z * clamp((distanceToCamera - u_fog.x) * u_fog.y, 0.0, 1.0);
    return mix(c, u_fogColor, f);
}
)";

// Has no #version line of its own, since LightingFragment puts one in front together with
// SceneLight. The normal is normalized again because interpolating between unit vectors shortens
// them.
const char* const kLitFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_light;
flat in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = vec4(SceneLight(v_color.rgb, normalize(v_normal), v_world, v_light), v_color.a);
}
)";

/// A fragment program: the version, SHADOWS when asked for, the scene's lighting and `main`.
std::string LightingFragment(bool shadows, const char* main) {
    // The order matters: GLSL wants #version ahead of everything else, SHADOWS must be defined
    // before the #ifdef that tests it, and SceneLight must be declared before the main that calls
    // it.
    return std::string("#version 300 es\n") + (shadows ? "#define SHADOWS 1\n" : "") + kSceneLighting + main;
}

// Reads only the position at location 0, so the shadow pass can draw from the same vertex arrays
// as the lit programs.
const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
uniform mat4 u_mvp;
void main() { gl_Position = u_mvp * vec4(a_position, 1.0); }
)";

// The depth is written without any colour output, but OpenG ES still needs a fragment shader for
// the program to link.
const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// One triangle covers the screen without a vertex buffer: vertices 0, 1 and 2 land at (-1, -1),
// (3, -1) and (-1, 3), which is counter-clockwise and so survives back-face culling. With z = w =
// 1 the sky lies at depth 1, so under GL_LEQUAL it fills just the pixels that still hold the
// cleared depth.
const char* const kSkyVertex = R"(#version 300 es
uniform mat4 u_invViewProj;
uniform vec3 u_cameraPos;
out vec3 v_ray;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    // The far plane's w is the same across the screen, so the ray is linear in it.
    vec4 far = u_invViewProj * vec4(p, 1.0, 1.0);
    v_ray = far.xyz / far.w - u_cameraPos;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Blends by the height of the view ray: dir.y = 0 gives the horizon colour and 1 gives u_top. The
// 0.6 power makes the change quick near the horizon, so dir.y = 0.1 already mixes in about 25 %.
// Below the horizon the colour darkens, down to 70 % at dir.y = -0.6 and lower.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
uniform vec3 u_top;
uniform vec3 u_horizon;
in vec3 v_ray;
out vec4 o_color;
void main() {
    vec3 dir = normalize(v_ray);
    vec3 c = dir.y >= 0.0 ? mix(u_horizon, u_top, pow(dir.y, 0.6)) : u_horizon * (1.0 - 0.3 * smoothstep(0.0, 0.6, -dir.y));
    o_color = vec4(c, 1.0);
}
)";

// u_size is the full width and height in world units while the corners run from -1 to 1, hence the
// 0.5: a size of (2, 1) puts the corners 1 unit to the side and 0.5 up or down. DrawBillboards
// passes the camera's own axes, which keeps the quad parallel to the screen.
const char* const kBillboardVertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
uniform mat4 u_viewProj;
uniform vec3 u_center;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec2 u_size;
uniform vec4 u_color;
out vec2 v_corner;
flat out vec4 v_color;
void main() {
    v_corner = a_corner;
    v_color = u_color;
    vec3 p = u_center + u_right * (a_corner.x * 0.5 * u_size.x) + u_up * (a_corner.y * 0.5 * u_size.y);
    gl_Position = u_viewProj * vec4(p, 1.0);
}
)";

// r falls from 1 at the centre to 0 on the unit circle, and the cubic smooths it: halfway out, r =
// 0.5 leaves half the alpha. The quad's corners lie about 1.41 from the centre, where the clamp
// holds r at 0, so no square edge shows.
const char* const kBillboardFragment = R"(#version 300 es
precision mediump float;
in vec2 v_corner;
flat in vec4 v_color;
out vec4 o_color;
void main() {
    float r = clamp(1.0 - length(v_corner), 0.0, 1.0);
    o_color = vec4(v_color.rgb, v_color.a * r * r * (3.0 - 2.0 * r));
}
)";

// A decal's quad on its surface, lit as the lit program lights that surface.
const char* const kDecalVertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;  // as the lit program's: world to the shadow map's coordinates, 0..1
uniform float u_normalOffset;
uniform vec3 u_center;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_normal;
uniform vec4 u_color;
uniform float u_round;
out vec3 v_world;
out vec4 v_light;
out vec2 v_corner;
flat out vec4 v_color;
flat out vec3 v_normal;
flat out float v_round;
void main() {
    v_color = u_color;
    v_normal = u_normal;
    v_round = u_round;
    vec3 world = u_center + u_right * a_corner.x + u_up * a_corner.y;
    v_world = world;
    v_corner = a_corner;
    v_light = u_shadowMatrix * vec4(world + u_normal * u_normalOffset, 1.0);
    gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

// Always with the shadow lookup (decals are few and small); with shadows off its strength is 0.
const char* const kDecalFragment = R"(
uniform sampler2D u_texture;
in vec3 v_world;
in vec4 v_light;
in vec2 v_corner;
flat in vec4 v_color;
flat in vec3 v_normal;
flat in float v_round;  // no sprite: a soft round spot
out vec4 o_color;
void main() {
    vec4 t = texture(u_texture, v_corner * 0.5 + 0.5);
    float r = clamp(1.0 - length(v_corner), 0.0, 1.0);
    float a = v_color.a * t.a * mix(1.0, r * r * (3.0 - 2.0 * r), v_round);
    if (a < 0.004) discard;
    o_color = vec4(SceneLight(v_color.rgb * t.rgb, v_normal, v_world, v_light), a);
}
)";

// Positions are divided by w to find the direction on screen, and the offset is multiplied by w so
// that it survives the later perspective division. Normalized coordinates span 2 across the
// viewport, so 3 pixels at a width of 1920 are 2 × 3 / 1920 = 0.003125. A width of 0 leaves the
// mesh as it is, which the stencil pass uses, and the dot test avoids normalizing a zero vector.
const char* const kOutlineVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
uniform mat4 u_mvp;
uniform vec4 u_centerClip;
uniform vec2 u_viewport;
uniform float u_width;  // pixels
uniform vec4 u_color;
flat out vec4 v_color;
void main() {
    v_color = u_color;
    vec4 clip = u_mvp * vec4(a_position, 1.0);
    // Grows the silhouette away from the object's centre on screen, by the width in pixels.
    vec2 d = (clip.xy / clip.w - u_centerClip.xy / u_centerClip.w) * u_viewport;
    if (u_width > 0.0 && dot(d, d) > 1e-8) clip.xy += normalize(d) * (2.0 * u_width / u_viewport) * clip.w;
    gl_Position = clip;
}
)";

const char* const kOutlineFragment = R"(#version 300 es
precision mediump float;
flat in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

// Positions are in pixels from the lower left corner, y up: (0, 0) maps to (-1, -1) and u_screen
// to (1, 1). Depth plays no part, so commands cover one another in the order they are drawn.
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture is a sprite, the glyph atlas or the single white pixel. With the white pixel the
// product is the vertex colour itself, so plain shapes need no shader of their own.
const char* const kUiFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; }
)";

// Returns 0 on failure, after logging up to 1023 characters of the driver's message. On success
// the caller owns the shader and must delete it.
GLuint CompileShader(GLenum type, const char* source, const char* name) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error("render", std::string("shader ") + name + " does not compile: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Both shaders are compiled before either result is tested, so a single run logs the errors of
// both. On any failure it returns 0 and leaves no GL object behind.
GLuint BuildProgram(const char* vertex, const char* fragment, const char* name) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex, name), fs = CompileShader(GL_FRAGMENT_SHADER, fragment, name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are still attached, so this only marks them: GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error("render", std::string("program ") + name + " does not link: " + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// A name the linked program does not use gives -1, and the glUniform calls ignore -1 without an
// error. SetSceneLighting relies on this for the lit program built without SHADOWS, which does not
// use u_shadow. A misspelled name is just as silent.
GLint U(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

/// Whether the triangles close a volume: every edge, matched by position, is walked once each way.
/// Only a closed mesh may leave its faces towards the light out of the shadow map.
bool IsClosed(const std::vector<glm::vec3>& vertices, const std::vector<int>& triangles) {
    // With no triangles both edge lists would be empty, compare equal and pass as closed.
    if (triangles.empty()) return false;
    // Vertices are merged by exact position, because a mesh with hard edges repeats a corner once
    // for each normal. Corners that differ even in the last bit stay apart, so such a mesh counts
    // as open and casts its shadow from both sides.
    std::vector<glm::vec3> points(vertices);
    auto less = [](const glm::vec3& a, const glm::vec3& b) {
        return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    };
    std::sort(points.begin(), points.end(), less);
    points.erase(std::unique(points.begin(), points.end()), points.end());
    // A vertex's place among the sorted unique points. It fits in 32 bits, so an edge packs into
    // 64: start in the upper half, end in the lower. The lookup into vertices is unchecked, so the
    // triangle indices must be in range.
    auto id = [&](int v) { return uint32_t(std::lower_bound(points.begin(), points.end(), vertices[size_t(v)], less) - points.begin()); };
    std::vector<uint64_t> edges, reversed;
    // A lone triangle gives 0→1, 1→2, 2→0 against the reversed 1→0, 2→1, 0→2; the sorted lists
    // differ, so it is open. In a tetrahedron with consistent winding the two triangles at an edge
    // walk it in opposite directions, and the two lists of 12 entries match. One flipped triangle
    // breaks the match.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const uint64_t a = id(triangles[i + size_t(k)]), b = id(triangles[i + size_t((k + 1) % 3)]);
            edges.push_back(a << 32 | b);
            reversed.push_back(b << 32 | a);
        }
    std::sort(edges.begin(), edges.end());
    std::sort(reversed.begin(), reversed.end());
    return edges == reversed;
}

}  // namespace

// Makes no GL calls, so no context is needed yet; InitGl waits for the first draw. The published
// pointer leads into this object, so the renderer must stay at its address while the slot holds
// it.
Renderer::Renderer() {
#ifdef NDEBUG
    // glGetError can make the CPU wait for the driver, so release builds start with the checks
    // off.
    checkErrors = false;
#else
    checkErrors = true;
#endif
    DrawingRenderSettings() = &settings;
}

// Another renderer may have taken the slot since, and clearing it then would cut that one off from
// its settings, hence the comparison. FreeGl deletes GL objects, so the context must still be
// current here.
Renderer::~Renderer() {
    if (DrawingRenderSettings() == &settings) DrawingRenderSettings() = nullptr;
    FreeGl();
}

void Renderer::SetInterfaceBuilder(InterfaceBuilder builder) { InterfaceBuilderSlot() = std::move(builder); }
void Renderer::SetGlyphAtlasSource(GlyphAtlasSource source) { GlyphAtlasSlot() = std::move(source); }

void Renderer::OnPhase(FramePhase phase, float) {
    if (phase == FramePhase::Render) Draw();
}

// GL can hold several error flags and glGetError hands back and clears one at a time, so the loop
// runs until none is left. Errors are charged to the pass named in the call: without a call after
// each pass, the next one would take the blame.
void Renderer::CheckErrors(const char* pass) {
    if (!checkErrors) return;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        ++errors_;
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", unsigned(e));
        Log::Error("render", std::string("GL error ") + code + " after the " + pass + " pass");
    }
}

// The sources are recorded before the build, so programs_ also lists a program that failed to
// link.
unsigned Renderer::LinkProgram(const char* vertex, const char* fragment, const char* name) {
    programs_.push_back({name, vertex, fragment});
    return BuildProgram(vertex, fragment, name);
}

// Makes what lasts for the renderer's life and needs a current context. A false return can come
// after some objects were already made; they stay in their members until FreeGl deletes them.
bool Renderer::InitGl() {
    litProgram_ = LinkProgram(kLitVertex, LightingFragment(false, kLitFragment).c_str(), "lit");
    litShadowProgram_ = LinkProgram(kLitVertex, LightingFragment(true, kLitFragment).c_str(), "lit with shadows");
    depthProgram_ = LinkProgram(kDepthVertex, kDepthFragment, "depth");
    skyProgram_ = LinkProgram(kSkyVertex, kSkyFragment, "sky");
    billboardProgram_ = LinkProgram(kBillboardVertex, kBillboardFragment, "billboard");
    outlineProgram_ = LinkProgram(kOutlineVertex, kOutlineFragment, "outline");
    uiProgram_ = LinkProgram(kUiVertex, kUiFragment, "interface");
    if (!litProgram_ || !litShadowProgram_ || !depthProgram_ || !skyProgram_ || !billboardProgram_ || !outlineProgram_ || !uiProgram_) return false;
    decalProgram_ = LinkProgram(kDecalVertex, LightingFragment(true, kDecalFragment).c_str(), "decal");
    if (!decalProgram_) return false;

    // Holds no attributes, as the sky takes its positions from gl_VertexID.
    glGenVertexArrays(1, &skyVao_);

    // Listed around the square, because billboards and decals draw these four corners as a
    // triangle fan.
    const float corners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The element buffer binding is stored in the bound vertex array, so binding uiVao_ later
    // brings uiIbo_ back with it. The array buffer binding is not stored; each
    // glVertexAttribPointer call below captures it for its own attribute, so uiVbo_ must be bound
    // before them.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    const auto stride = GLsizei(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // One opaque white pixel, sampled where there is no other texture: for plain interface shapes,
    // for missing sprites and for decals drawn as a round spot.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT16, kShadowMapSize, kShadowMapSize);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // sampler2DShadow needs the comparison mode. A lookup gives 1 (lit) when the depth asked for
    // is no greater than the stored one, so texels cleared to 1 read lit. With linear filtering
    // the results of neighbouring comparisons can be blended, which softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The framebuffer holds depth alone, so drawing to and reading from colour are switched off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("render", "the shadow map framebuffer is incomplete");
        return false;
    }
    // Samplers keep their units for the renderer's life.
    glUseProgram(litShadowProgram_);
    glUniform1i(U(litShadowProgram_, "u_shadowMap"), 1);
    glUseProgram(uiProgram_);
    glUniform1i(U(uiProgram_, "u_texture"), 0);
    glUseProgram(decalProgram_);
    glUniform1i(U(decalProgram_, "u_texture"), 0);
    // The two samplers are of different types, and GL rejects a draw where different types share a
    // unit, so the shadow map sits on unit 1 and ordinary textures on unit 0. DrawView binds the
    // map there once for both the lit pieces and the decals.
    glUniform1i(U(decalProgram_, "u_shadowMap"), 1);
    glUseProgram(0);
    CheckErrors("setup");
    return true;
}

// Empties the mesh and sprite caches along with their GL objects, so pointers handed out by Upload
// end here. glFailed_ is left as it is: a renderer that could not start stays off.
void Renderer::FreeGl() {
    if (!glReady_) return;
    programs_.clear();
    for (auto& [mesh, gpu] : meshes_) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    meshes_.clear();
    for (auto& [name, texture] : sprites_) glDeleteTextures(1, &texture);
    sprites_.clear();
    for (GLuint p : {litProgram_, litShadowProgram_, depthProgram_, skyProgram_, billboardProgram_, outlineProgram_, uiProgram_}) glDeleteProgram(p);
    glDeleteProgram(decalProgram_);
    const GLuint vaos[3] = {skyVao_, quadVao_, uiVao_};
    glDeleteVertexArrays(3, vaos);
    const GLuint buffers[3] = {quadVbo_, uiVbo_, uiIbo_};
    glDeleteBuffers(3, buffers);
    const GLuint textures[3] = {shadowTexture_, whiteTexture_, glyphTexture_};
    glDeleteTextures(3, textures);
    glDeleteFramebuffers(1, &shadowFbo_);
    // This target exists only once a frame has been drawn below full size. Zeroing the names and
    // the size makes SceneTarget build it anew if it is asked again.
    if (sceneFbo_) {
        glDeleteFramebuffers(1, &sceneFbo_);
        const GLuint renderbuffers[2] = {sceneColor_, sceneDepth_};
        glDeleteRenderbuffers(2, renderbuffers);
        sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
        sceneSize_ = glm::ivec2(0);
    }
    glReady_ = false;
}

// Returns the GPU copy of a mesh, uploading it when it is new or its version has changed; null
// means there is nothing to draw. The cache is keyed by address, so the weak owner matters: a new
// mesh could land at a freed one's address with the same version number, and only the expired
// owner tells that the stored copy is not its own.
const GpuMesh* Renderer::Upload(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& gpu = meshes_[mesh.get()];
    if (!gpu.owner.expired() && gpu.version == mesh->Version()) return gpu.indexCount > 0 ? &gpu : nullptr;
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    }
    // Recorded before the validity test, so an invalid or empty mesh is examined once for each
    // version; after that its indexCount of 0 answers the call.
    gpu.owner = mesh;
    gpu.version = mesh->Version();
    ++stats_.meshUploads;
    if (!mesh->IsValid() || mesh->vertices.empty()) {
        gpu.indexCount = 0;
        return nullptr;
    }
    // Normals are used only when there is one for each vertex. Otherwise every vertex gets (0, 1,
    // 0), and the mesh is lit as if it faced up.
    const bool hasNormals = mesh->normals.size() == mesh->vertices.size();
    vertexScratch_.clear();
    gpu.boundsMin = gpu.boundsMax = mesh->vertices[0];
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        const glm::vec3& p = mesh->vertices[i];
        const glm::vec3 n = hasNormals ? mesh->normals[i] : glm::vec3(0, 1, 0);
        // Six floats make 24 bytes a vertex, matching the stride set above, with the normal at
        // byte 12.
        vertexScratch_.insert(vertexScratch_.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        gpu.boundsMin = glm::min(gpu.boundsMin, p);
        gpu.boundsMax = glm::max(gpu.boundsMax, p);
    }
    indexScratch_.assign(mesh->triangles.begin(), mesh->triangles.end());
    gpu.closed = IsClosed(mesh->vertices, mesh->triangles);
    // Binding the vertex array also brings back gpu.ibo, which the second glBufferData below
    // fills. The array buffer is not part of that state and needs its own bind.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexScratch_.size() * sizeof(float)), vertexScratch_.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexScratch_.size() * sizeof(uint32_t)), indexScratch_.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.indexCount = int(indexScratch_.size());
    return &gpu;
}

bool Renderer::GlReady() {
    if (glFailed_) return false;
    if (!glReady_) {
        // Set before InitGl so that FreeGl also cleans up after a start that failed halfway.
        // glFailed_ then keeps later frames from trying, and logging, again.
        glReady_ = true;
        if (!InitGl()) {
            glFailed_ = true;
            Log::Error("render", "the renderer could not start; nothing will be drawn");
            return false;
        }
    }
    return true;
}

void Renderer::Draw() {
    if (!GlReady()) return;
    const auto started = std::chrono::steady_clock::now();
    const int width = std::max(1, Screen::Width()), height = std::max(1, Screen::Height());
    // The other statistics start over each frame; the upload count is carried along and keeps
    // growing. It is restored before CollectScene, whose uploads add to it.
    const int uploadsBefore = stats_.meshUploads;
    stats_ = Stats{};
    stats_.meshUploads = uploadsBefore;

    CollectScene();
    const Camera* camera = Camera::Main();
    const glm::vec3 top = TakeView(camera, float(width) / float(height));
    // Must follow CollectScene and TakeView: the sorted lists point into list_.items, so no piece
    // may be added afterwards, and the culling reads view_. Without a camera the scene passes are
    // skipped, the interface lies over the cleared horizon colour, and the collected pieces count
    // as culled.
    if (camera) list_.CullAndSort(view_);
    stats_.culled = camera ? list_.Culled() : int(list_.items.size());
    stats_.opaque = camera ? int(list_.Opaque().size()) : 0;
    stats_.translucent = camera ? int(list_.Translucent().size()) : 0;
    stats_.billboards = int(billboards_.size());

    // 1. Shadow map, fitted to the view; only its fitted part is drawn.
    const bool shadows = camera && lightFound_ && shadowsOn_ && settings.shadowDistance > 0;
    float normalOffset = 0;
    if (shadows) {
        list_.FitShadows(view_, lightDir_, settings.shadowDistance, kShadowMapSize);
        // The offset grows with the texel, because a coarser map holds one depth for a larger
        // patch of surface: a texel of 0.1 world units moves the lookup 0.15 off the surface.
        normalOffset = list_.Shadow().texel * 1.5f;
        stats_.shadowCasters = int(list_.Casters().size());
        DrawShadowMap();
    }

    // 2–6. The view, at the render scale.
    const float scale = std::clamp(settings.renderScale, 0.25f, 1.0f);
    // At 1920 × 1080 and a scale of 0.5 the view is 960 × 540; the max keeps a tiny screen from
    // rounding to 0. If the target cannot be made, viewSize_ returns to the full size, since
    // DrawOutlines converts its pixel widths by it.
    viewSize_ = glm::ivec2(std::max(1, int(std::lround(float(width) * scale))), std::max(1, int(std::lround(float(height) * scale))));
    const bool scaled = viewSize_ != glm::ivec2(width, height) && SceneTarget(viewSize_.x, viewSize_.y);
    if (!scaled) viewSize_ = glm::ivec2(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? sceneFbo_ : 0);
    glViewport(0, 0, viewSize_.x, viewSize_.y);
    // glClear obeys the write masks, so they are opened first; a closed one would let the last
    // frame's contents through. DrawOutlines counts on the stencil being 0 here.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    glClearColor(settings.skyHorizon.r, settings.skyHorizon.g, settings.skyHorizon.b, 1);
    glClearDepthf(1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (camera) DrawView(shadows, normalOffset, top);
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Only colour is copied: the interface uses neither depth nor stencil, and GL allows
        // linear filtering for colour alone.
        glBlitFramebuffer(0, 0, viewSize_.x, viewSize_.y, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        CheckErrors("scale");
    }

    // 7. The interface.
    DrawInterface(width, height);
    CheckErrors("interface");
    glBindVertexArray(0);
    glUseProgram(0);
    // Counts the CPU's time to collect and issue the frame. The GPU may still be working on it;
    // Finish waits for that and is not included.
    stats_.cpuSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// Makes or resizes the offscreen target and tells whether it can be drawn to. A matching size is
// reused as it is. On failure the stored size becomes 0, which matches no request, so the next
// call tries again and does not take the incomplete target for a ready one.
bool Renderer::SceneTarget(int width, int height) {
    if (sceneFbo_ && sceneSize_ == glm::ivec2(width, height)) return true;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    sceneSize_ = complete ? glm::ivec2(width, height) : glm::ivec2(0);
    if (!complete) Log::Warning("render", "the scaled view's target is incomplete; drawing the view at full size");
    return complete;
}

void Renderer::CollectScene() {
    // The scene as it stands after the frame's logic, from what is registered to be drawn.
    list_.Clear();
    billboards_.clear();
    decals_.clear();
    lightFound_ = false;
    shadowsOn_ = false;
    // Black is how a scene without a light is expressed: lightDir_ keeps its last value, but the
    // direct term comes out as 0 and the ambient light remains.
    lightColor_ = glm::vec3(0);
    Visibles* visibles = Visibles::Find();
    if (!visibles) return;

    // visible_ is one scratch list, filled again for each kind below. The casts after it are
    // unchecked and rely on each kind listing only components of its own type.
    visibles->InSceneOrder(Visible::Light, visible_);
    if (!visible_.empty()) {  // the first live light lights the scene
        const auto& light = static_cast<const Light&>(*visible_.front());
        lightFound_ = true;
        lightDir_ = glm::normalize(light.transform().Forward());
        lightColor_ = glm::vec3(light.color) * light.intensity;
        shadowsOn_ = light.shadows == Light::Shadows::Hard;
        shadowStrength_ = std::clamp(light.shadowStrength, 0.0f, 1.0f);
    }

    visibles->InSceneOrder(Visible::MeshRenderer, visible_);
    for (Component* c : visible_) {
        const auto& renderer = static_cast<const MeshRenderer&>(*c);
        const GameObject& object = renderer.gameObject();
        const MeshFilter* filter = object.GetComponent<MeshFilter>();  // enabled or not: a filter only holds the mesh
        if (!filter || !filter->GetMesh()) continue;
        const GpuMesh* gpu = Upload(filter->GetMesh());
        if (!gpu) continue;
        const glm::vec4& color = renderer.Color();
        RenderItem& item = list_.items.emplace_back();
        item.mesh = gpu;
        item.boundsMin = gpu->boundsMin, item.boundsMax = gpu->boundsMax;
        item.model = object.transform.LocalToWorldMatrix();
        item.color = color;
        item.castsShadow = color.a >= kShadowAlpha;
        const Outline* outline = object.GetComponent<Outline>();
        if (outline && outline->IsActiveAndEnabled())
            item.outline = true, item.outlineColor = outline->outlineColor, item.outlineWidth = outline->outlineWidth;
    }

    visibles->InSceneOrder(Visible::Billboard, visible_);
    for (Component* c : visible_) {
        const auto& b = static_cast<const Billboard&>(*c);
        const Transform& t = b.transform();
        const glm::vec3 s = t.LossyScale();
        // One factor has to serve the whole quad, so the largest scale by size wins: (1, 2, -3)
        // gives 3.
        const float k = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        billboards_.push_back({t.Position(), b.size * k, b.color, b.additive});
    }

    visibles->InSceneOrder(Visible::Decal, visible_);
    for (Component* c : visible_) {
        const auto& d = static_cast<const Decal&>(*c);
        const Transform& t = d.transform();
        const glm::vec3 s = t.LossyScale();
        // The second and third values are half axes, to fit corners of ±1: a size of 2 under a
        // scale of 3 gives an axis 3 long and a quad 6 wide. The sprite's name is kept as a
        // pointer into the component, so an entry is good only while that component lives; the
        // list is rebuilt each frame.
        decals_.push_back({t.Position(), t.Right() * (0.5f * d.size.x * std::abs(s.x)), t.Up() * (0.5f * d.size.y * std::abs(s.y)),
                           -glm::normalize(t.Forward()), d.color, &d.sprite});
    }
}

// Fills view_ for culling, shadow fitting and the passes, and returns the sky's overhead colour.
// Without a camera only the aspect is updated and the rest of view_ keeps its former values.
glm::vec3 Renderer::TakeView(const Camera* camera, float aspect) {
    view_.aspect = aspect;
    if (!camera) return glm::vec3(0.19f, 0.3f, 0.47f);
    view_.view = camera->WorldToCameraMatrix();
    view_.proj = camera->ProjectionMatrix();
    view_.position = camera->transform().Position();
    const glm::quat r = camera->transform().Rotation();
    view_.forward = r * glm::vec3(0, 0, 1);
    view_.right = r * glm::vec3(1, 0, 0);
    view_.up = r * glm::vec3(0, 1, 0);
    view_.fieldOfView = camera->fieldOfView, view_.nearPlane = camera->nearClipPlane, view_.farPlane = camera->farClipPlane;
    return glm::vec3(camera->backgroundColor);
}

void Renderer::DrawView(bool shadows, float normalOffset, const glm::vec3& top) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Front faces wind clockwise in our left-handed world, which the projection turns to
    // counter-clockwise on screen (y up, depth growing away).
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);

    // Pieces wholly beyond the shadow distance, where shadows have faded out, skip the lookup.
    shadowReach_ = shadows ? settings.shadowDistance : -1;
    for (const GLuint lit : {litProgram_, litShadowProgram_}) {
        glUseProgram(lit);
        SetSceneLighting(lit, normalOffset, shadowStrength_);
    }
    // Bound with shadows off as well, because the decal program always samples it; the strength of
    // 0 then cancels what it reads.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    DrawItems(list_.Opaque(), true);
    CheckErrors("opaque");

    // Drawn after the opaque pieces, so that covered sky pixels fail the depth test, and before
    // the blended ones, which need the sky already behind them.
    DrawSky(top);
    CheckErrors("sky");

    DrawDecals(shadows, normalOffset);
    CheckErrors("decal");

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended pieces are tested against the depth but do not write it, so a near pane cannot cut
    // out something drawn after it. This holds through the billboards and outlines and is undone
    // at the end.
    glDepthMask(GL_FALSE);
    DrawItems(list_.Translucent(), false);  // back to front, whatever the program
    CheckErrors("translucent");

    DrawBillboards();
    CheckErrors("billboard");
    DrawOutlines();
    CheckErrors("outline");
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void Renderer::Finish() { glFinish(); }

// Draws the casters' depth as seen from the light. FitShadows must have run for this frame, as the
// matrix, the viewport and the list of casters come from it.
void Renderer::DrawShadowMap() {
    const glm::mat4& lightViewProj = list_.Shadow().lightViewProj;
    const glm::ivec2 texels = list_.Shadow().texels;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    // All of it is cleared: lookups off the drawn texels, and the border the edge clamps to, read lit.
    glDepthMask(GL_TRUE);
    glClearDepthf(1);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Starting at texel 1 leaves a cleared border of one texel, and the fitted matrices count on
    // the same offset.
    glViewport(1, 1, texels.x, texels.y);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Closed pieces draw only their faces turned from the light: half the pixels, and a lit face
    // cannot shadow itself. Open ones (panes, single quads) cast from both sides.
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    // Mirrors the GL state, so culling is switched only when a caster differs from the one before
    // in being closed. It must start in step with the glDisable below.
    bool culling = false;
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more so on slanted faces, so that rounding to
    // 16 bits does not make a surface test as lying behind itself.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depthProgram_);
    const GLint mvp = U(depthProgram_, "u_mvp");
    for (const RenderItem* item : list_.Casters()) {
        const glm::mat4 m = lightViewProj * item->model;
        glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(m));
        if (item->mesh->closed != culling) {
            culling = item->mesh->closed;
            if (culling) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
        }
        glBindVertexArray(item->mesh->vao);
        glDrawElements(GL_TRIANGLES, item->mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    }
    // Face culling itself is left on or off depending on the last caster, so the next pass has to
    // set it; DrawView does.
    glCullFace(GL_BACK);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CheckErrors("shadow");
}

// Draws pieces with either the plain lit program or the one with the shadow lookup, chosen for
// each piece. byProgram permits regrouping to save program changes, which is right only for opaque
// pieces; blended ones must keep the list's order.
void Renderer::DrawItems(const std::vector<RenderItem*>& items, bool byProgram) {
    struct Locations {
        GLuint program;
        GLint model, normal, color;
    };
    const Locations programs[2] = {
        {litProgram_, U(litProgram_, "u_model"), U(litProgram_, "u_normalMatrix"), U(litProgram_, "u_color")},
        {litShadowProgram_, U(litShadowProgram_, "u_model"), U(litShadowProgram_, "u_normalMatrix"), U(litShadowProgram_, "u_color")}};
    const Locations* current = nullptr;
    const auto draw = [&](const RenderItem& item, int program) {
        // current starts as null, so the first piece always binds its program; after that a bind
        // happens only on a change.
        if (&programs[program] != current) glUseProgram((current = &programs[program])->program);
        // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of (2,
        // 1, 1) multiplies a normal's x by 0.5, where the model matrix itself would double it and
        // tilt the lighting.
        const glm::mat3 n = glm::inverseTranspose(glm::mat3(item.model));
        glUniformMatrix4fv(current->model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(current->normal, 1, GL_FALSE, glm::value_ptr(n));
        glUniform4fv(current->color, 1, glm::value_ptr(item.color));
        glBindVertexArray(item.mesh->vao);
        glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    };
    // Judged by the box's nearest point, so with a reach of 25 a piece starting at 24.9 gets the
    // lookup over its whole length. From 25 on the fade has reached fully lit, so both programs
    // give the same colour and no seam shows.
    const auto programOf = [&](const RenderItem& item) { return item.nearest < shadowReach_ ? 1 : 0; };
    if (!byProgram) {
        for (const RenderItem* item : items) draw(*item, programOf(*item));
        return;
    }
    // The pieces with the shadow lookup (the near ones) first, then the rest, each group in the
    // list's order: every change of program costs the rasterizer a copy of the fragment
    // constants, as a fragment uniform changed per draw would.
    for (const int program : {1, 0})
        for (const RenderItem* item : items)
            if (programOf(*item) == program) draw(*item, program);
}

// Sets what the lit and decal programs share. The program must already be in use, since glUniform
// calls write to the current one.
void Renderer::SetSceneLighting(unsigned program, float normalOffset, float shadowStrength) const {
    glUniformMatrix4fv(U(program, "u_viewProj"), 1, GL_FALSE, glm::value_ptr(list_.ViewProj()));
    glUniformMatrix4fv(U(program, "u_shadowMatrix"), 1, GL_FALSE, glm::value_ptr(list_.Shadow().shadowMatrix));
    glUniform1f(U(program, "u_normalOffset"), normalOffset);
    glUniform3fv(U(program, "u_lightDir"), 1, glm::value_ptr(lightDir_));
    glUniform3fv(U(program, "u_lightColor"), 1, glm::value_ptr(lightColor_));
    glUniform3fv(U(program, "u_ambientSky"), 1, glm::value_ptr(settings.ambientSky));
    glUniform3fv(U(program, "u_ambientGround"), 1, glm::value_ptr(settings.ambientGround));
    glUniform3fv(U(program, "u_cameraPos"), 1, glm::value_ptr(view_.position));
    glUniform3fv(U(program, "u_fogColor"), 1, glm::value_ptr(settings.skyHorizon));
    // The floor avoids a division by zero when fogEnd is not above fogStart; the fog then becomes
    // a sharp step. With 30 and 160 the span is 130, so at a distance of 95 the fog is at (95 -
    // 30) / 130 = 0.5.
    const float fogSpan = std::max(settings.fogEnd - settings.fogStart, 1e-3f);
    glUniform3f(U(program, "u_fog"), settings.fogStart, 1 / fogSpan, settings.fog ? 1.0f : 0.0f);
    // Shadows fade out over the last 15 % of the shadow distance.
    const float fadeSpan = 0.15f * std::max(settings.shadowDistance, 1e-3f);
    // The shader computes distance × scale + offset, clamped to 0..1. For a shadow distance of 25
    // the span is 3.75: at 21.25 the sum is 5.667 - 5.667 = 0, full shadow, and at 25 it is 6.667
    // - 5.667 = 1, fully lit.
    glUniform3f(U(program, "u_shadow"), shadowStrength, 1 / fadeSpan, -0.85f / 0.15f);
}

void Renderer::DrawSky(const glm::vec3& top) {
    glUseProgram(skyProgram_);
    glUniform3fv(U(skyProgram_, "u_top"), 1, glm::value_ptr(top));
    const glm::mat4 inv = glm::inverse(list_.ViewProj());
    glUniformMatrix4fv(U(skyProgram_, "u_invViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(U(skyProgram_, "u_cameraPos"), 1, glm::value_ptr(view_.position));
    glUniform3fv(U(skyProgram_, "u_horizon"), 1, glm::value_ptr(settings.skyHorizon));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void Renderer::DrawDecals(bool shadows, float normalOffset) {
    if (decals_.empty()) return;
    const GLuint p = decalProgram_;
    glUseProgram(p);
    // A strength of 0 makes the shader mix between 1 and 1, so the direct light stays whole
    // whatever the map holds.
    SetSceneLighting(p, normalOffset, shadows ? shadowStrength_ : 0.0f);
    const GLint center = U(p, "u_center"), right = U(p, "u_right"), up = U(p, "u_up"), normal = U(p, "u_normal"),
                color = U(p, "u_color"), round = U(p, "u_round");
    glBindVertexArray(quadVao_);
    glDisable(GL_CULL_FACE);  // the side is chosen below, whatever the object's scale does to the winding
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Drawn just in front of the surface's depth: enough to win over it, too little to show
    // through anything standing in front of it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    // SpriteTexture binds a texture while creating it, so the unit must be chosen beforehand and
    // the bind for the draw must come after that call.
    glActiveTexture(GL_TEXTURE0);
    for (const DecalItem& d : decals_) {
        if (glm::dot(view_.position - d.center, d.normal) <= 0) continue;  // seen from inside the surface
        // The sum of the absolute half axes is the half extent of a world box around the tilted
        // quad: right (1, 0, 0) and up (0, 0, 2) give (1, 0, 2).
        if (!list_.InView(d.center, glm::abs(d.right) + glm::abs(d.up))) continue;
        // An empty name and a missing sprite both end as 0, and the decal becomes a soft round
        // spot in its own colour.
        const GLuint sprite = d.sprite->empty() ? 0 : SpriteTexture(*d.sprite);
        glBindTexture(GL_TEXTURE_2D, sprite ? sprite : whiteTexture_);
        glUniform1f(round, sprite ? 0.0f : 1.0f);
        glUniform3fv(center, 1, glm::value_ptr(d.center));
        glUniform3fv(right, 1, glm::value_ptr(d.right));
        glUniform3fv(up, 1, glm::value_ptr(d.up));
        glUniform3fv(normal, 1, glm::value_ptr(d.normal));
        glUniform4fv(color, 1, glm::value_ptr(d.color));
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        ++stats_.decals;
    }
    // Returns to the state DrawView had set: depth writes on, blending off, culling on.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

// Relies on DrawView having turned blending on and depth writes off. Billboards are drawn in scene
// order, not sorted by depth.
void Renderer::DrawBillboards() {
    if (billboards_.empty()) return;
    glUseProgram(billboardProgram_);
    glUniformMatrix4fv(U(billboardProgram_, "u_viewProj"), 1, GL_FALSE, glm::value_ptr(list_.ViewProj()));
    glUniform3fv(U(billboardProgram_, "u_right"), 1, glm::value_ptr(view_.right));
    glUniform3fv(U(billboardProgram_, "u_up"), 1, glm::value_ptr(view_.up));
    const GLint center = U(billboardProgram_, "u_center"), size = U(billboardProgram_, "u_size"), color = U(billboardProgram_, "u_color");
    glBindVertexArray(quadVao_);
    glDisable(GL_CULL_FACE);
    for (const BillboardItem& b : billboards_) {
        // Additive ones add their colour, weighted by alpha, without dimming what lies behind; the
        // GL_ZERO, GL_ONE pair leaves the target's alpha untouched.
        if (b.additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUniform3fv(center, 1, glm::value_ptr(b.position));
        glUniform2fv(size, 1, glm::value_ptr(b.size));
        glUniform4fv(color, 1, glm::value_ptr(b.color));
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }
    glEnable(GL_CULL_FACE);
    // An additive billboard may have come last, and the outlines that follow blend with whatever
    // is set here.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Draws outlined pieces twice: first their plain shape as a mask in the stencil, then a grown
// shape wherever the mask is not set, which leaves a rim. With the depth test off, the rim also
// shows through pieces standing in front.
void Renderer::DrawOutlines() {
    bool any = false;
    for (const auto* list : {&list_.Opaque(), &list_.Translucent()})
        for (const RenderItem* item : *list) any = any || item->outline;
    if (!any) return;
    glUseProgram(outlineProgram_);
    const GLint mvp = U(outlineProgram_, "u_mvp"), centerClip = U(outlineProgram_, "u_centerClip"),
                widthU = U(outlineProgram_, "u_width"), color = U(outlineProgram_, "u_color");
    glUniform2f(U(outlineProgram_, "u_viewport"), float(viewSize_.x), float(viewSize_.y));
    // Widths are screen pixels, whatever the render scale.
    const float pixel = float(viewSize_.x) / float(std::max(1, Screen::Width()));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    auto each = [&](auto&& draw) {
        for (const auto* list : {&list_.Opaque(), &list_.Translucent()})
            for (const RenderItem* item : *list)
                if (item->outline) draw(*item);
    };
    // Prepares one piece and tells whether its centre lies in front of the camera. The vertex
    // shader divides by the centre's w, so a piece with w at or below 0 is left out of both
    // passes.
    auto setup = [&](const RenderItem& item, float w) {
        const glm::mat4 m = list_.ViewProj() * item.model;
        const glm::vec4 c = m * glm::vec4((item.mesh->boundsMin + item.mesh->boundsMax) * 0.5f, 1);
        glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(m));
        glUniform4fv(centerClip, 1, glm::value_ptr(c));
        glUniform1f(widthU, w);
        glBindVertexArray(item.mesh->vao);
        return c.w > 0;
    };
    // The silhouettes first, into the stencil only; then the grown shapes outside them.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Every covered pixel is marked 1. With the depth test off GL counts it as passed, so the
    // third operation, GL_REPLACE, is the one that applies.
    glStencilFunc(GL_ALWAYS, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    each([&](const RenderItem& item) {
        if (setup(item, 0)) glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    });
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Passes only where no silhouette was marked. All masks are complete by now, so one piece's
    // rim does not run across another outlined piece; overlapping pieces share a rim around their
    // union.
    glStencilFunc(GL_NOTEQUAL, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    each([&](const RenderItem& item) {
        glUniform4fv(color, 1, glm::value_ptr(item.outlineColor));
        if (setup(item, std::max(item.outlineWidth, 0.0f) * pixel)) glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.outlines;
    });
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

// Returns the texture for a sprite's name, created at the first request, or 0 when there is no
// usable sprite. Callers decide what a 0 looks like. A name once stored as missing stays so until
// FreeGl empties the cache.
unsigned Renderer::SpriteTexture(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    GLuint texture = 0;
    std::shared_ptr<const Sprite> sprite = SpriteLibrary::Get(name);
    // Requires four bytes for each pixel, as glTexImage2D will read that many: a 2 × 3 sprite
    // needs 24. The sizes are widened before multiplying so that a large product does not overflow
    // an int.
    if (sprite && sprite->width > 0 && sprite->height > 0 && sprite->rgba.size() >= size_t(sprite->width) * size_t(sprite->height) * 4) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, sprite->rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        Log::Warning("render", "no sprite named \"" + name + "\"; drawing it white");
    }
    sprites_.emplace(name, texture);  // a missing sprite is looked up once too
    return texture;
}

void Renderer::DrawInterface(int width, int height) {
    // The builder refills last frame's list itself (keeping its capacity and its commands' names).
    if (InterfaceBuilderSlot()) InterfaceBuilderSlot()(Engine::Get().ActiveScene(), width, height, ui_);
    else ui_.Clear();
    // Counted before the early return, so an empty interface reports 0.
    stats_.uiCommands = int(ui_.commands.size());
    if (ui_.commands.empty() || ui_.vertices.empty()) return;

    // The glyph atlas, when the text facility has one and it changed.
    if (GlyphAtlasSlot()) {
        const GlyphAtlas atlas = GlyphAtlasSlot()();
        // Uploads only when the atlas has a new version or no texture exists yet. An atlas without
        // coverage data or size is passed over, and an earlier texture stays in use.
        if (atlas.coverage && atlas.width > 0 && atlas.height > 0 && (atlas.version != glyphVersion_ || !glyphTexture_)) {
            if (!glyphTexture_) glGenTextures(1, &glyphTexture_);
            glBindTexture(GL_TEXTURE_2D, glyphTexture_);
            // Atlas rows are one byte a pixel with no padding; the default alignment of 4 would
            // misread rows whose width is not a multiple of 4.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // A new size needs new storage; at the same size only the contents are replaced.
            if (atlas.width != glyphWidth_ || atlas.height != glyphHeight_) {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.coverage);
                glyphWidth_ = atlas.width, glyphHeight_ = atlas.height;
            } else {
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.width, atlas.height, GL_RED, GL_UNSIGNED_BYTE, atlas.coverage);
            }
            // Coverage reads as white with that alpha, so glyphs share the interface's one shader.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glyphVersion_ = atlas.version;
        }
    }

    // Sets all the state it needs itself, because the passes before it may have been skipped.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram_);
    glUniform2f(U(uiProgram_, "u_screen"), float(width), float(height));
    glBindVertexArray(uiVao_);
    // The vertex array does not restore the array buffer binding, so uiVbo_ is bound again before
    // it is filled. The index upload goes to uiIbo_ through uiVao_.
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ui_.vertices.size() * sizeof(UiVertex)), ui_.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ui_.indices.size() * sizeof(uint32_t)), ui_.indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const UiDrawCommand& command : ui_.commands) {
        // Skips empty commands and those reaching past the index list, which would make GL read
        // outside the buffer. With firstIndex 6 and indexCount 6 the list must hold at least 12
        // indices, and the draw starts at byte 24.
        if (command.indexCount == 0 || size_t(command.firstIndex) + command.indexCount > ui_.indices.size()) continue;
        // Kept unless something better is found, so glyphs without an atlas and sprites that are
        // missing draw in their plain vertex colour.
        GLuint texture = whiteTexture_;
        if (command.texture == UiDrawCommand::Texture::Glyphs && glyphTexture_) texture = glyphTexture_;
        else if (command.texture == UiDrawCommand::Texture::Sprite) {
            const GLuint sprite = SpriteTexture(command.sprite);
            if (sprite) texture = sprite;
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawElements(GL_TRIANGLES, GLsizei(command.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(command.firstIndex) * sizeof(uint32_t)));
    }
    glDisable(GL_BLEND);
}

// Copies the lower left width × height pixels of the screen's framebuffer into rgba, top row
// first, four bytes a pixel. False means a size that is not positive or a GL error; after an error
// rgba has been resized, but its contents are not to be used.
bool Renderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0) return false;
    rgba.resize(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL reads the bottom row first.
    const size_t row = size_t(width) * 4;
    // Swaps rows from the outside in, stopping at the middle: with a height of 5, rows 0 and 4 and
    // rows 1 and 3 change places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + std::ptrdiff_t(size_t(y) * row), rgba.begin() + std::ptrdiff_t(size_t(y + 1) * row),
                         rgba.begin() + std::ptrdiff_t(size_t(height - 1 - y) * row));
    return true;
}

}  // namespace engine
