#pragma once
// Replaces an object's mesh and volume by flying pieces: new objects with the settings' tag, each
// with its own mesh, renderer, body and convex volume. The shattered object's components that
// are ShatterListeners hear of it first; the object is destroyed at the end of the frame and the
// pieces remove themselves after `lifetime` seconds of game time.

#include <glm/vec3.hpp>

#include <string>

namespace engine {

class GameObject;

class ShatterListener {
public:
    virtual ~ShatterListener() = default;
    /// The pieces exist; the object is still there until the end of the frame.
    virtual void OnShatter() = 0;
};

struct ShatterSettings {
    /// Speed of the pieces away from the object's centre.
    float speed = 4;
    /// Mass of all pieces together.
    float totalMass = 1;
    float lifetime = 3;
    /// Tag of every piece, so shots and contacts can tell pieces apart; empty leaves a new
    /// object's default tag.
    std::string tag;
};

class MeshShatter {
public:
    /// Shatters `target` (once: an object already queued for destruction is left alone).
    /// Returns the number of pieces made.
    static int Shatter(GameObject& target, const ShatterSettings& settings = {});
};

}  // namespace engine
