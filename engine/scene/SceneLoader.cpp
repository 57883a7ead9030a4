#include "engine/scene/SceneLoader.h"

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/scene/JsonValue.h"

#include <cmath>

namespace engine {

struct SceneLoader::Pending {
    Component* component;
    const Value* json;
    std::string path;
    std::string type;
};

namespace {

// Resolves paths against what is being built: the staging object stands for the scene root.
class LoadContext final : public ReadContext {
public:
    LoadContext(GameObject& staging, Scene& scene) : staging_(staging), scene_(scene) {}
    Object* ResolveObject(const std::string& path) override { return Find(path); }
    Object* ResolveComponent(const std::string& path, bool (*test)(Object*)) override {
        GameObject* o = Find(path);
        if (!o) return nullptr;
        for (const auto& c : o->Components())
            if (test(c.get())) return c.get();
        return nullptr;
    }

private:
    GameObject* Find(const std::string& path) {
        if (path.size() > 1 && path[0] == '/') {
            Transform* t = staging_.transform.Find(std::string_view(path).substr(1));
            if (t) return &t->gameObject();
        }
        return scene_.Find(path);  // templates, and objects already in the scene
    }
    GameObject& staging_;
    Scene& scene_;
};

int CountObjects(const Value& list) {
    if (!list.IsArray()) return 0;
    int n = 0;
    for (const Value& o : list.AsArray()) {
        ++n;
        if (const Value* c = o.Find("children")) n += CountObjects(*c);
    }
    return n;
}

bool ReadVec3(const Value* v, glm::vec3& out) {
    if (!v) return true;
    if (!v->IsArray() || v->AsArray().size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!v->AsArray()[size_t(i)].IsNumber()) return false;
        out[i] = float(v->AsArray()[size_t(i)].AsNumber());
    }
    return true;
}

}  // namespace

SceneLoader::SceneLoader(Scene& scene, std::string fileName) : scene_(scene), fileName_(std::move(fileName)) {}

SceneLoader::~SceneLoader() = default;

bool SceneLoader::Build(const Value& document, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = fileName_ + ": " + what;
        Discard();
        return false;
    };
    if (!document.IsObject()) return fail("a scene file is a JSON object");
    const Value* objects = document.Find("objects");
    const Value* templates = document.Find("templates");
    if (objects && !objects->IsArray()) return fail("\"objects\" expects an array");
    if (templates && !templates->IsArray()) return fail("\"templates\" expects an array");
    total_ = size_t(CountObjects(objects ? *objects : Value()) + CountObjects(templates ? *templates : Value()));

    staging_ = scene_.CreateObject("#staging");
    staging_->SetActive(false);
    std::string what;
    if (templates) {
        for (const Value& t : templates->AsArray()) {
            size_t before = scene_.Templates().ChildCount();
            bool ok = BuildObject(t, scene_.Templates(), "#", what);
            if (scene_.Templates().ChildCount() > int(before)) templates_.push_back(scene_.Templates().GetChild(int(before)));
            if (!ok) return fail(what);
        }
    }
    if (objects)
        for (const Value& o : objects->AsArray())
            if (!BuildObject(o, *staging_, "/", what)) return fail(what);
    if (!ReadFields(what)) return fail(what);
    return true;
}

bool SceneLoader::BuildObject(const Value& json, GameObject& parent, const std::string& parentPath, std::string& error) {
    if (!json.IsObject()) {
        error = "an object entry under " + parentPath + " is not a JSON object";
        return false;
    }
    const Value* name = json.Find("name");
    if (!name || !name->IsString()) {
        error = "an object under " + parentPath + " has no \"name\" string";
        return false;
    }
    std::string path = parentPath + (parentPath == "/" || parentPath == "#" ? "" : "/") + name->AsString();
    GameObject* o = scene_.CreateObject(name->AsString(), &parent);
    auto bad = [&](const std::string& what) {
        error = what + " at " + path;
        return false;
    };
    for (const auto& [key, v] : json.AsObject()) {
        if (key == "name" || key == "components" || key == "children") continue;
        if (key == "tag") {
            if (!v.IsString()) return bad("\"tag\" expects a string");
            o->tag = v.AsString();
        } else if (key == "layer") {
            if (v.IsNumber()) {
                // Checked before the conversion, which is undefined for numbers an int cannot hold.
                const double n = v.AsNumber();
                if (!(n >= 0 && n < Layers::kCount) || n != std::floor(n))
                    return bad("\"layer\" expects a layer name or a whole number from 0 to " + std::to_string(Layers::kCount - 1));
                o->layer = int(n);
            } else {
                int layer = v.IsString() ? Layers::NameToLayer(v.AsString()) : -1;
                if (layer < 0) return bad("\"layer\" names no layer");
                o->layer = layer;
            }
        } else if (key == "active") {
            if (!v.IsBool()) return bad("\"active\" expects a boolean");
            o->SetActive(v.AsBool());
        } else if (key == "position" || key == "rotation" || key == "scale") {
            glm::vec3 x(0);
            if (!ReadVec3(&v, x)) return bad("\"" + key + "\" expects an array of 3 numbers");
            if (key == "position") o->transform.SetLocalPosition(x);
            else if (key == "rotation") o->transform.SetLocalEulerAngles(x);
            else o->transform.SetLocalScale(x);
        } else {
            return bad("unknown object property \"" + key + "\"");
        }
    }
    if (const Value* components = json.Find("components")) {
        if (!components->IsArray()) return bad("\"components\" expects an array");
        for (const Value& c : components->AsArray()) {
            const Value* type = c.IsObject() ? c.Find("type") : nullptr;
            if (!type || !type->IsString()) return bad("a component has no \"type\" string");
            const ComponentType* info = TypeRegistry::Find(type->AsString());
            if (!info) return bad("unknown component \"" + type->AsString() + "\"");
            Component* added = info->add(*o);
            if (const Value* enabled = c.Find("enabled")) {
                if (!enabled->IsBool()) return bad("\"enabled\" of component \"" + type->AsString() + "\" expects a boolean");
                added->SetEnabled(enabled->AsBool());
            }
            pending_.push_back({added, &c, path, type->AsString()});
        }
    }
    if (const Value* children = json.Find("children")) {
        if (!children->IsArray()) return bad("\"children\" expects an array");
        for (const Value& child : children->AsArray())
            if (!BuildObject(child, *o, path, error)) return false;
    }
    return true;
}

bool SceneLoader::ReadFields(std::string& error) {
    LoadContext ctx(*staging_, scene_);
    for (const Pending& p : pending_) {
        const ComponentType* type = TypeRegistry::Of(*p.component);
        Value fields = Value::MakeObject();
        for (const auto& [key, v] : p.json->AsObject())
            if (key != "type" && key != "enabled") fields.Set(key, v);
        if (!type->fields->Read(p.component, fields, ctx)) {
            error = ctx.error + " at " + p.path + " (component " + p.type + ")";
            return false;
        }
    }
    pending_.clear();
    return true;
}

void SceneLoader::Activate() {
    if (!staging_) return;
    while (staging_->ChildCount() > 0) staging_->GetChild(0)->transform.SetParent(nullptr, false);
    staging_->DestroyImmediate();
    staging_ = nullptr;
    templates_.clear();
}

void SceneLoader::Discard() {
    pending_.clear();
    for (GameObject* t : templates_) t->DestroyImmediate();
    templates_.clear();
    if (staging_) staging_->DestroyImmediate();
    staging_ = nullptr;
}

bool SceneLoader::LoadDocument(Scene& scene, const Value& document, const std::string& fileName, std::string& error) {
    SceneLoader loader(scene, fileName);
    if (!loader.Build(document, error)) return false;
    loader.Activate();
    return true;
}

bool SceneLoader::LoadFile(Scene& scene, const std::string& path, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    std::string parseError;
    Value document = ParseJson(text, parseError);
    if (!parseError.empty()) {
        error = path + ": " + parseError;
        return false;
    }
    return LoadDocument(scene, document, path, error);
}

}  // namespace engine
