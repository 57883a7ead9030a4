/*
 * Turns a dump request into lists of what to watch, samples the running game against those lists,
 * and writes the collected samples as JSON. Two name tables, shared by the whole program, map a
 * name to a getter. Read checks requested names against them, so custom properties and globals
 * must be registered before it runs. Snapshot then calls the getters at that moment and appends
 * one entry to snapshots_. Result and Write leave that list as it is, so either can be called
 * again later and will include the newer entries.
 */
#include "app/runner/StateDump.h"

#include "app/runner/HeadlessRunner.h"
#include "app/runner/NumberReader.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/json/JsonValue.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace app {
namespace {

using engine::GameObject;
using engine::Value;

Value Vec(const glm::vec3& v) { return Value::Array{double(v.x), double(v.y), double(v.z)}; }

// The table is a function-local static, built on the first call. A registration made from another
// file's static initializer therefore finds it ready, whatever order the files initialize in.
std::map<std::string, StateDump::Property>& Properties() {
    static std::map<std::string, StateDump::Property> properties = {
        {"name", [](GameObject& o) { return Value(o.name); }},
        {"tag", [](GameObject& o) { return Value(o.tag); }},
        {"layer", [](GameObject& o) { return Value(o.layer); }},
        {"activeSelf", [](GameObject& o) { return Value(o.ActiveSelf()); }},
        {"activeInHierarchy", [](GameObject& o) { return Value(o.ActiveInHierarchy()); }},
        {"position", [](GameObject& o) { return Vec(o.transform.Position()); }},
        {"localPosition", [](GameObject& o) { return Vec(o.transform.LocalPosition()); }},
        {"eulerAngles", [](GameObject& o) { return Vec(o.transform.EulerAngles()); }},
        {"localScale", [](GameObject& o) { return Vec(o.transform.LocalScale()); }},
        {"childCount", [](GameObject& o) { return Value(o.ChildCount()); }},
        {"activeChildCount",
         [](GameObject& o) {
             // Counts direct children by their own flag alone: three children with one switched
             // off give 2, even when the parent itself is inactive.
             int n = 0;
             for (int i = 0; i < o.ChildCount(); ++i) n += o.GetChild(i)->ActiveSelf() ? 1 : 0;
             return Value(n);
         }},
        {"components",
         [](GameObject& o) {
             // A component whose type is not in the registry is left out, so this list can be
             // shorter than the object's component list.
             Value list = Value::MakeArray();
             for (const auto& c : o.Components())
                 if (const auto* t = engine::TypeRegistry::Of(*c)) list.Push(t->name);
             return list;
         }},
    };
    return properties;
}

std::map<std::string, StateDump::Global>& Globals() {
    static std::map<std::string, StateDump::Global> globals = {
        {"timeScale", [] { return Value(double(engine::Time::TimeScale())); }},
        {"gameTime", [] { return Value(engine::Time::GameTime()); }},
        {"realTime", [] { return Value(engine::Time::RealTime()); }},
        {"frame", [] { return Value(double(engine::Time::FrameCount())); }},
        {"objectCount", [] { return Value(double(engine::Engine::Get().ActiveScene().ObjectCount())); }},
    };
    return globals;
}

// Adds to n rather than setting it, so the caller must start it at zero and can sum several roots
// into one count. The object itself is counted as well as its descendants.
void CountTag(GameObject& o, const std::string& tag, int& n) {
    if (o.ActiveInHierarchy() && o.tag == tag) ++n;
    for (int i = 0; i < o.ChildCount(); ++i) CountTag(*o.GetChild(i), tag, n);
}

// A missing key is valid and leaves out untouched. Strings ahead of a bad element have already
// been appended when this returns false.
bool ReadStrings(const Value* v, std::vector<std::string>& out, const char* what, std::string& error) {
    if (!v) return true;
    if (!v->IsArray()) return (error = std::string("dump \"") + what + "\" expects an array of strings"), false;
    for (const Value& s : v->AsArray()) {
        if (!s.IsString()) return (error = std::string("dump \"") + what + "\" expects an array of strings"), false;
        out.push_back(s.AsString());
    }
    return true;
}

}  // namespace

// The newest getter wins. The result is true when the name was new and false when an existing
// getter, built-in ones included, was replaced.
bool StateDump::RegisterProperty(const std::string& name, Property property) {
    return Properties().insert_or_assign(name, std::move(property)).second;
}

bool StateDump::RegisterGlobal(const std::string& name, Global global) {
    return Globals().insert_or_assign(name, std::move(global)).second;
}

// Entries are appended as they are checked, so a failure part-way keeps the earlier ones, and a
// second call adds to the first request instead of replacing it.
bool StateDump::Read(const Value& request, std::string& error) {
    if (!request.IsObject()) return (error = "\"dump\" expects an object"), false;
    if (const Value* objects = request.Find("objects")) {
        if (!objects->IsArray()) return (error = "dump \"objects\" expects an array"), false;
        for (const Value& o : objects->AsArray()) {
            const Value* path = o.Find("path");
            if (!path || !path->IsString()) return (error = "a dumped object needs a \"path\""), false;
            Target t{path->AsString(), {}};
            if (!ReadStrings(o.Find("fields"), t.fields, "fields", error)) return false;
            for (const std::string& f : t.fields) {
                if (!KnownField(f)) return (error = "dump field \"" + f + "\" is neither a property nor Component.field"), false;
            }
            targets_.push_back(std::move(t));
        }
    }
    if (!ReadStrings(request.Find("tags"), tags_, "tags", error)) return false;
    if (!ReadStrings(request.Find("globals"), globals_, "globals", error)) return false;
    // Snapshot looks these names up with at(), which throws on an unknown key, so they have to be
    // refused here.
    for (const std::string& g : globals_)
        if (!Globals().count(g)) return (error = "unknown dump global \"" + g + "\""), false;
    if (const Value* at = request.Find("at")) {
        if (!at->IsArray()) return (error = "dump \"at\" expects an array of seconds"), false;
        for (const Value& t : at->AsArray()) {
            if (!t.IsNumber()) return (error = "dump \"at\" expects an array of seconds"), false;
            double seconds;
            if (!ReadNumber("dump \"at\"", t, 0, kMaxSeconds, seconds, error)) return false;
            moments_.push_back(seconds);
        }
        // The request may list its moments in any order; duplicates stay, so 5, 1, 5 becomes 1, 5,
        // 5.
        std::sort(moments_.begin(), moments_.end());
    }
    return true;
}

// Only the part before the first dot is looked up as a component type: "Player.hp" tests "Player",
// while "hp" is resolved later by Field. Without a dot, find gives npos and substr keeps the whole
// name.
bool StateDump::KnownField(const std::string& field) {
    return Properties().count(field) || engine::TypeRegistry::Find(field.substr(0, field.find('.')));
}

// Expects a name that KnownField accepts, because the type found is used without a null check. A
// property takes precedence over a component type of the same name.
Value StateDump::Field(GameObject& object, const std::string& f) {
    if (auto it = Properties().find(f); it != Properties().end()) return it->second(object);
    size_t dot = f.find('.');
    const engine::ComponentType* type = engine::TypeRegistry::Find(f.substr(0, dot));
    engine::Component* component = nullptr;
    // The loop runs to the end, so with several components of this type the last one is reported.
    for (const auto& c : object.Components())
        if (engine::TypeRegistry::Of(*c) == type) component = c.get();
    if (!component) return Value();
    // A bare type name dumps the component's whole field set, whereas "Type.field" dumps a single
    // value.
    if (dot == std::string::npos) return type->fields->Write(component);
    if (const engine::FieldInfo* field = type->fields->FindField(f.substr(dot + 1)))
        return field->type.Write(field->Address(static_cast<const void*>(component)));
    return Value();
}

Value StateDump::Describe(GameObject& object, const std::vector<std::string>& fields) {
    Value out = Value::MakeObject();
    for (const std::string& f : fields) out.Set(f, Field(object, f));
    return out;
}

void StateDump::Snapshot(const std::string& label) {
    Value snap = Value::MakeObject();
    snap.Set("label", label);
    snap.Set("frame", double(engine::Time::FrameCount()));
    snap.Set("realTime", engine::Time::RealTime());
    snap.Set("gameTime", engine::Time::GameTime());
    for (const std::string& g : globals_) snap.Set(g, Globals().at(g)());
    if (!targets_.empty()) {
        Value objects = Value::MakeObject();
        for (const Target& t : targets_) {
            // The path is resolved afresh for every snapshot, so no pointer is held to an object
            // that may be destroyed in between. An object not found still gets its key, with a
            // default Value.
            GameObject* o = GameObject::Find(t.path);
            objects.Set(t.path, o ? Describe(*o, t.fields) : Value());
        }
        snap.Set("objects", std::move(objects));
    }
    if (!tags_.empty()) {
        Value tags = Value::MakeObject();
        engine::Engine& engine = engine::Engine::Get();
        for (const std::string& tag : tags_) {
            int n = 0;
            // Objects in the persistent scene live outside the active one, so both trees are
            // walked and added into the same count.
            for (engine::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
                for (engine::Transform* root : scene->Roots()) CountTag(root->gameObject(), tag, n);
            tags.Set(tag, n);
        }
        snap.Set("tags", std::move(tags));
    }
    snapshots_.Push(std::move(snap));
}

Value StateDump::Result() const {
    Value out = Value::MakeObject();
    out.Set("snapshots", snapshots_);
    return out;
}

engine::Status StateDump::Write(const std::string& path) const {
    const std::string text = engine::ToJsonText(Result(), 2) + "\n";
    // A full disk shows only when the buffer goes out, so the result is taken after closing.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Saved before fclose, which may change errno.
    int reason = errno;
    // fclose comes before the ok test so that the file is closed even after a short write; testing
    // ok last keeps the first failure's reason from being overwritten.
    if (file && std::fclose(file) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (!ok) return engine::Status::Failure("cannot write the dump " + path + ": " + std::strerror(reason));
    return engine::Status::Success();
}

}  // namespace app
