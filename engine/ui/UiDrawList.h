#pragma once
// The interface of one frame as triangles: what the interface pass builds from the canvases, the
// text elements and the immediate-mode labels, and what the renderer uploads and draws on top of
// the 3D view. CPU-only, so it is built and checked without a GL context.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct UiVertex {
    glm::vec2 position;  // screen pixels, origin at the lower-left corner
    glm::vec2 uv;        // into the command's texture; (0,0) lower-left
    glm::vec4 color;     // straight alpha, multiplied with the texture
};

struct UiDrawCommand {
    enum class Texture { White, Glyphs, Sprite };
    Texture texture = Texture::White;
    std::string sprite;  // SpriteLibrary name, for Texture::Sprite
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

/// Triangles in draw order (back to front); consecutive triangles of one texture share a command.
struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;

    /// Empties the list and keeps its capacity (no allocation in a steady frame).
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}  // namespace engine
