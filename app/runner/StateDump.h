#pragma once
// JSON snapshots of chosen objects and fields, taken at chosen moments and at the end of a run.
//
//   "dump": { "at": [1.5], "globals": ["timeScale"], "tags": ["Fragment"],
//             "objects": [ { "path": "/ObjectPooler", "fields": ["activeSelf", "childCount", "ObjectPooler.pools"] } ] }
//
// A field is an object property (registered by name) or "Component.field" / "Component" (every field).

#include "engine/core/Status.h"
#include "engine/core/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace app {

class StateDump {
public:
    using Property = std::function<engine::Value(engine::GameObject&)>;
    static bool RegisterProperty(const std::string& name, Property property);
    using Global = std::function<engine::Value()>;
    static bool RegisterGlobal(const std::string& name, Global global);

    /// Whether `field` names a registered property or a registered component ("Component.field").
    static bool KnownField(const std::string& field);
    /// One dump field of `object`: a property, "Component.field" or "Component"; null when the
    /// object has no such component or field.
    static engine::Value Field(engine::GameObject& object, const std::string& field);

    bool Read(const engine::Value& request, std::string& error);
    /// Real times (seconds) at which a snapshot is due, in order.
    const std::vector<double>& Moments() const { return moments_; }
    /// Takes a snapshot now under `label`.
    void Snapshot(const std::string& label);
    /// {"snapshots": [...]} with every snapshot taken so far.
    engine::Value Result() const;
    /// Writes Result() as JSON; failed, naming the path, when the file cannot be written.
    engine::Status Write(const std::string& path) const;

private:
    struct Target {
        std::string path;
        std::vector<std::string> fields;
    };
    static engine::Value Describe(engine::GameObject& object, const std::vector<std::string>& fields);
    std::vector<Target> targets_;
    std::vector<std::string> tags_, globals_;
    std::vector<double> moments_;
    engine::Value snapshots_ = engine::Value::MakeArray();
};

}  // namespace app
