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
// hierarchy, "#Decal/Mesh" in the templates, or relative to the object whose field they are
// ("./Hips/HeadZone", "../Muzzle"), never climbing out of the object's instance (SceneCompose.h).
// A bad file never loads half: the error names the file, the object path and the field.
//
// A build runs at once (Build) or in small steps that a background load spreads over frames:
// Begin, then Step until done (one object, then one component field, a step), then PreloadStep
// until none is left (Preload.h), then Activate.

#include "engine/core/Handle.h"
#include "engine/core/Status.h"
#include "engine/core/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Scene;

class SceneLoader {
public:
    /// Creates the objects of `document` in `scene`, inactive under a staging object. On failure
    /// nothing stays behind and the status says what went wrong.
    SceneLoader(Scene& scene, std::string fileName);
    ~SceneLoader();

    Status Build(const Value& document);
    /// Calls Preload on the next staged component that has one (templates first); false once
    /// none is left. Only after the build is done.
    bool PreloadStep();
    /// Moves the built objects into the hierarchy; their activation steps run in file order.
    void Activate();

    /// Loads a file into a scene at once: read and compose (SceneCompose.h), build, then activate.
    static Status LoadFile(Scene& scene, const std::string& path);
    static Status LoadDocument(Scene& scene, const Value& document, const std::string& fileName);

private:
    // The build in steps and its half-built staging object belong to the background load.
    friend class SceneManager;

    /// Starts a build in steps; `document` must outlive it. A failure (and nothing built) when the
    /// file's outline is wrong.
    Status Begin(const Value& document);
    /// One step of the build: the next object (with its properties and components) while objects
    /// are left, then the next field of a component. In progress while steps are left, ok once the
    /// build is done; on failure nothing stays behind.
    Status Step();
    /// The share of the build's steps done, 0 to 1.
    float BuildProgress() const;
    /// Objects counted in the document.
    size_t TotalObjects() const { return total_; }
    /// The share of the preloads done, 0 to 1 (1 when there are none).
    float PreloadProgress() const;
    /// The inactive object the built objects wait under; null before Begin and after Activate.
    GameObject* Staging() const { return staging_; }
    /// Removes whatever was built, without callbacks.
    void Discard();

    struct Scope;
    struct Pending;
    struct ToBuild;
    Status BuildObject(const ToBuild& entry);
    /// Moves onto the next component field to read (past the last one when none is left).
    void SeekField();
    Status ReadField();
    void GatherPreloads(GameObject& root);
    /// Drops what was built and passes on `what`, which already names its file.
    Status Fail(Status what);

    Scene& scene_;
    std::string fileName_;
    GameObject* staging_ = nullptr;
    std::vector<GameObject*> templates_;
    std::vector<ToBuild> toBuild_;  // a stack: the next object to build is at the back
    std::vector<Pending> pending_;
    size_t nextPending_ = 0, nextField_ = 0;
    size_t total_ = 0, built_ = 0, totalFields_ = 0, fieldsRead_ = 0;
    bool gathered_ = false;
    std::vector<Handle<Component>> preloads_;
    std::vector<std::unique_ptr<Scope>> scopes_;  // the first stands for "outside any instance"
    size_t nextPreload_ = 0;
};

}  // namespace engine
