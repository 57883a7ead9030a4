#pragma once
// Builds scene objects from a scene file through the component field tables.
//
//   { "objects":   [ { "name": "Canvas", "layer": 5, "active": true,
//                      "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//                      "components": [ { "type": "Gauge", "maximum": 10, "icon": "/Canvas/Icon" } ],
//                      "children": [ ... ] } ],
//     "templates": [ { "name": "Decal", ... } ] }
//
// A layer is a number or a name from Layers. References are scene paths: "/Canvas/Gauge" in the
// hierarchy, "#Decal/Mesh" in the templates.
// A bad file never loads half: the error names the file, the object path and the field.

#include "engine/core/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;

class SceneLoader {
public:
    /// Creates the objects of `document` in `scene`, inactive under a staging object. On failure
    /// nothing stays behind and `error` says what went wrong.
    SceneLoader(Scene& scene, std::string fileName);
    ~SceneLoader();

    bool Build(const Value& document, std::string& error);
    /// Objects counted in the document, and those made so far (for loading progress).
    size_t TotalObjects() const { return total_; }
    /// Moves the built objects into the hierarchy; their activation steps run in file order.
    void Activate();
    /// Removes whatever was built, without callbacks.
    void Discard();

    /// Loads a file into a scene at once: build, then activate.
    static bool LoadFile(Scene& scene, const std::string& path, std::string& error);
    static bool LoadDocument(Scene& scene, const Value& document, const std::string& fileName, std::string& error);

private:
    struct Pending;
    bool BuildObject(const Value& json, GameObject& parent, const std::string& path, std::string& error);
    bool ReadFields(std::string& error);

    Scene& scene_;
    std::string fileName_;
    GameObject* staging_ = nullptr;
    std::vector<GameObject*> templates_;
    std::vector<Pending> pending_;
    size_t total_ = 0;
};

}  // namespace engine
