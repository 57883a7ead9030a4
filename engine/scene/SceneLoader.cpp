/*
 * Builds the objects of a composed scene document in small steps, so that a caller can spread a
 * load over time. Begin queues the root entries, Step first creates one object per call and, once
 * they all exist, reads one component field per call, and PreloadStep then runs one preload at a
 * time. Scene objects grow under an inactive staging object until Activate moves them to the scene
 * root; a failure or Discard removes them together with the templates. The queues point into the
 * document, so it must stay alive and unchanged until the build has ended.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Preload.h"
#include "engine/core/Scene.h"
#include "engine/json/JsonValue.h"
#include "engine/scene/SceneCompose.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The instance an object belongs to: references relative to its objects stay inside it.
struct SceneLoader::Scope {
    // Sets how far up a relative reference may climb; see LoadContext::Absolute.
    std::string root;  // the instance root's path; empty outside instances
    std::string file;  // its prefab file
};

// A component that has been added but whose fields are still unread. `json` is its entry in the
// document, and `path` and `type` are kept for error messages.
struct SceneLoader::Pending {
    Component* component;
    const Value* json;
    const std::string* file;  // the file of its object's entry
    std::string path;
    std::string type;
    const Scope* scope;
};

// An entry waiting to become an object. `scope` is inherited from the parent entry and replaced in
// BuildObject when the entry is an instance root.
struct SceneLoader::ToBuild {
    const Value* json;
    GameObject* parent;
    std::string parentPath;
    bool isTemplate;  // a template's root, removed by Discard
    const Scope* scope;
    const std::string* file;  // the file of the entry holding it (the scene file for roots)
};

namespace {

// Resolves paths against what is being built: the staging object stands for the scene root. A path
// starting with "." is relative to the object whose field is read ("./Hips/HeadZone", "../Muzzle").
class LoadContext final : public ReadContext {
public:
    // Keeps references to the caller's strings, so a context must not outlive the field read it
    // was made for.
    LoadContext(GameObject& staging, Scene& scene, const std::string& objectPath, const std::string& scopeRoot,
                const std::string& scopeFile)
        : staging_(staging), scene_(scene), objectPath_(objectPath), scopeRoot_(scopeRoot), scopeFile_(scopeFile) {}
    Result<Object*> ResolveObject(const std::string& path) override {
        Result<GameObject*> o = Find(path);
        if (!o) return o.GetStatus();
        return *o;
    }
    // An empty path gives a null component without failing, and so does an object with no
    // component that passes `test`. With several matches the first one wins.
    Result<Object*> ResolveComponent(const std::string& path, bool (*test)(Object*)) override {
        Result<GameObject*> o = Find(path);
        if (!o) return o.GetStatus();
        if (!*o) return nullptr;
        for (const auto& c : (*o)->Components())
            if (test(c.get())) return c.get();
        return nullptr;
    }

private:
    // Turns a relative path into an absolute one, then searches the staged objects before the
    // scene. An empty path means no reference and gives null.
    Result<GameObject*> Find(const std::string& given) {
        std::string path = given;
        if (!given.empty() && given[0] == '.') {
            Result<std::string> absolute = Absolute(given);
            if (!absolute) return absolute.GetStatus();
            path = std::move(*absolute);
        }
        if (path.empty()) return nullptr;
        // The leading slash is dropped because Find on the staging transform starts at its
        // children: "/Enemy0/Hips" is searched as "Enemy0/Hips". If nothing is staged there, the
        // lookup goes on to the scene.
        if (path.size() > 1 && path[0] == '/') {
            Transform* t = staging_.transform.Find(std::string_view(path).substr(1));
            if (t) return &t->gameObject();
        }
        return scene_.Find(path);  // templates, and objects already in the scene
    }
    // Empty segments are dropped, so "A//B" and "A/B/" both split into A and B. The views point
    // into `path`, whose text must outlive them.
    static void Split(std::string_view path, std::vector<std::string_view>& out) {
        size_t start = 0;
        while (start < path.size()) {
            const size_t end = std::min(path.find('/', start), path.size());
            if (end > start) out.push_back(path.substr(start, end - start));
            start = end + 1;
        }
    }
    /// The absolute path of a relative one; a failure when it climbs out of the object's
    /// instance, or out of the scene.
    Result<std::string> Absolute(const std::string& relative) {
        std::vector<std::string_view> at, steps;
        // Drops the root character, "/" or "#", which is put back when the path is joined. From
        // "/Enemy0/Hips/Gun", "../Muzzle" starts as Enemy0, Hips, Gun, loses Gun, gains Muzzle and
        // gives "/Enemy0/Hips/Muzzle".
        Split(std::string_view(objectPath_).substr(1), at);
        size_t floor = 0;
        if (!scopeRoot_.empty()) {
            std::vector<std::string_view> root;
            Split(std::string_view(scopeRoot_).substr(1), root);
            floor = root.size();
        }
        Split(relative, steps);
        for (std::string_view step : steps) {
            if (step == ".") continue;
            if (step == "..") {
                // The path may shrink to the instance root but not above it, and outside instances
                // to a top-level object. With the root "/Enemy0" the floor is 1, so two ".." from
                // "/Enemy0/Hips/Gun" reach Enemy0 and a third fails. The test runs at each step,
                // so climbing out and back in fails too.
                if (at.size() <= std::max<size_t>(floor, 1))
                    return Status::Failure("reference \"" + relative + "\" leaves " +
                                           (scopeRoot_.empty() ? std::string("the scene") : "its instance (" + scopeRoot_ + ", of " + scopeFile_ + ")"));
                at.pop_back();
            } else {
                at.push_back(step);
            }
        }
        // The first segment follows the root character directly and later ones get a slash, so a
        // template's path comes out as "#Gun/Barrel".
        std::string path(1, objectPath_[0]);
        for (size_t i = 0; i < at.size(); ++i) (path += i ? "/" : "") += at[i];
        return path;
    }

    GameObject& staging_;
    Scene& scene_;
    const std::string& objectPath_;
    const std::string& scopeRoot_;
    const std::string& scopeFile_;
};

/// Whether a member of a component entry is one of its fields (not its type, its enabled flag or
/// what composition noted).
bool IsField(const std::string& key) { return key != "type" && key != "enabled" && !IsComposedKey(key); }

/// Objects and component fields in a list of object entries (what a build has steps for).
void Count(const Value& list, size_t& objects, size_t& fields) {
    // Must walk the entries as BuildObject does and count fields with the same IsField test as
    // SeekField, or BuildProgress would not end at 1.
    if (!list.IsArray()) return;
    for (const Value& o : list.AsArray()) {
        ++objects;
        if (!o.IsObject()) continue;
        if (const Value* components = o.Find("components"); components && components->IsArray())
            for (const Value& c : components->AsArray())
                if (c.IsObject())
                    for (const auto& [key, v] : c.AsObject()) fields += IsField(key);
        if (const Value* c = o.Find("children")) Count(*c, objects, fields);
    }
}

// A null `v` succeeds and leaves `out` as it was. After a failure `out` may hold some of the new
// numbers, so callers must not use it.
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

SceneLoader::SceneLoader(Scene& scene, std::string fileName) : scene_(scene), fileName_(std::move(fileName)) {
    // The first scope is the empty one that root entries start with. Scopes are allocated singly
    // because queued entries keep pointers to them while the list grows.
    scopes_.push_back(std::make_unique<Scope>());
}

// Defaulted here, where Scope is a complete type, as std::unique_ptr needs that to delete one.
SceneLoader::~SceneLoader() = default;

// Runs all steps in one go and returns the final status. The objects are still staged afterwards,
// until Activate is called.
Status SceneLoader::Build(const Value& document) {
    if (Status begun = Begin(document); !begun) return begun;
    Status status;
    while ((status = Step()).IsInProgress()) {}
    return status;
}

// Failures of Begin, of an object and of a field all pass through here, so a failed build has
// already removed what it created and the caller only has to report the status.
Status SceneLoader::Fail(Status what) {
    Discard();
    return what;
}

// Checks the outline, counts the steps and queues the root entries; no object of the document is
// created yet.
Status SceneLoader::Begin(const Value& document) {
    const Value* objects = document.IsObject() ? document.Find("objects") : nullptr;
    const Value* templates = document.IsObject() ? document.Find("templates") : nullptr;
    const char* wrong = !document.IsObject()               ? "a scene file is a JSON object"
                        : objects && !objects->IsArray()     ? "\"objects\" expects an array"
                        : templates && !templates->IsArray() ? "\"templates\" expects an array"
                                                             : nullptr;
    if (wrong) return Fail(Status::Failure(wrong).AddContext(fileName_));
    total_ = totalFields_ = 0;
    if (objects) Count(*objects, total_, totalFields_);
    if (templates) Count(*templates, total_, totalFields_);

    staging_ = scene_.CreateObject("#staging");
    // Staged objects hang below an inactive parent while the build is under way, whatever their
    // own "active" member says.
    staging_->SetActive(false);
    // Built depth first in file order, templates first: the stack holds the entries reversed.
    if (objects)
        for (auto it = objects->AsArray().rbegin(); it != objects->AsArray().rend(); ++it)
            toBuild_.push_back({&*it, staging_, "/", false, scopes_.front().get(), &fileName_});
    // Pushed last, so taken first. With objects [A, B] and one template T the stack is B, A, T
    // from the bottom, and the build order is T, A, B. Templates go under the scene's template
    // holder, not under staging.
    if (templates)
        for (auto it = templates->AsArray().rbegin(); it != templates->AsArray().rend(); ++it)
            toBuild_.push_back({&*it, &scene_.Templates(), "#", true, scopes_.front().get(), &fileName_});
    return Status::Success();
}

Status SceneLoader::Step() {
    // True before Begin and after Activate, Discard or a failure, as staging exists only during a
    // build.
    if (!staging_) return Status::Failure(fileName_ + ": no build under way");
    if (!toBuild_.empty()) {
        // Taken off the stack before building, because BuildObject pushes the children onto the
        // same stack, which could move or overwrite the entry.
        const ToBuild entry = std::move(toBuild_.back());
        toBuild_.pop_back();
        ++built_;
        if (Status built = BuildObject(entry); !built) return Fail(std::move(built));
        // Still pending even after the last object, since the fields have yet to be read.
        return Status::Pending();
    }
    // Fields once every object exists, so that references reach forward in the file as well as back.
    SeekField();
    if (nextPending_ == pending_.size()) return Status::Success();
    if (Status read = ReadField(); !read) return Fail(std::move(read));
    // Looks ahead so that the step reading the last field reports success at once, without an
    // extra empty step.
    SeekField();
    return nextPending_ < pending_.size() ? Status::Pending() : Status::Success();
}

// Every object and every field weighs the same: with 4 objects and 6 fields, all objects built and
// one field read give 5 / 10 = 0.5. A document with no steps counts as done.
float SceneLoader::BuildProgress() const {
    const size_t steps = total_ + totalFields_;
    return steps == 0 ? 1.0f : float(double(built_ + fieldsRead_) / double(steps));
}

// Creates one object, sets its own properties, adds its components and queues its children.
// Component fields are only noted in pending_, since they may refer to objects that do not exist
// yet.
Status SceneLoader::BuildObject(const ToBuild& entry) {
    const Value& json = *entry.json;
    const std::string& parentPath = entry.parentPath;
    if (!json.IsObject()) return Status::Failure("an object entry under " + parentPath + " is not a JSON object").AddContext(*entry.file);
    // An error is told against the file that wrote the member: a prefab's, a stage's or the scene's.
    const std::string& file = FileOfMember(json, "", *entry.file);
    auto fileOf = [&](const Value& e, std::string_view key) -> const std::string& { return FileOfMember(e, key, file); };
    const Value* name = json.Find("name");
    if (!name || !name->IsString())
        return Status::Failure("an object under " + parentPath + " has no \"name\" string").AddContext(fileOf(json, "name"));
    std::string path = parentPath + (parentPath == "/" || parentPath == "#" ? "" : "/") + name->AsString();
    GameObject* o = scene_.CreateObject(name->AsString(), entry.parent);
    // Recorded before anything below can fail, because templates are not under staging and Discard
    // finds them only through this list.
    if (entry.isTemplate) templates_.push_back(o);
    const Scope* scope = entry.scope;
    // An instance root opens a scope of its own before its components are queued, so its own
    // references are bounded too. Objects below inherit the scope until a nested instance opens
    // another.
    if (const Value* instance = json.Find(kInstanceKey); instance && instance->IsString())
        scope = scopes_.emplace_back(std::make_unique<Scope>(Scope{path, instance->AsString()})).get();
    auto bad = [&](const Value& e, std::string_view key, const std::string& what) {
        return Status::Failure(what + " at " + path).AddContext(fileOf(e, key));
    };
    for (const auto& [key, v] : json.AsObject()) {
        if (key == "name" || key == "components" || key == "children" || IsComposedKey(key)) continue;
        // The init capture is needed because C++17 does not let a lambda capture a structured
        // binding by name.
        auto badMember = [&, &key = key](const std::string& what) { return bad(json, key, what); };
        if (key == "tag") {
            if (!v.IsString()) return badMember("\"tag\" expects a string");
            o->tag = v.AsString();
        } else if (key == "layer") {
            if (v.IsNumber()) {
                // Checked before the conversion, which is undefined for numbers an int cannot hold.
                const double n = v.AsNumber();
                // Written as a negated range so that NaN, for which every comparison is false, is
                // rejected too. The floor test then refuses fractions: 2.5 differs from 2.
                if (!(n >= 0 && n < Layers::kCount) || n != std::floor(n))
                    return badMember("\"layer\" expects a layer name or a whole number from 0 to " + std::to_string(Layers::kCount - 1));
                o->layer = int(n);
            } else {
                // A value that is neither number nor string becomes -1 and so fails with the same
                // message as an unknown name.
                int layer = v.IsString() ? Layers::NameToLayer(v.AsString()) : -1;
                if (layer < 0) return badMember("\"layer\" names no layer");
                o->layer = layer;
            }
        } else if (key == "active") {
            if (!v.IsBool()) return badMember("\"active\" expects a boolean");
            o->SetActive(v.AsBool());
        } else if (key == "position" || key == "rotation" || key == "scale") {
            glm::vec3 x(0);
            if (!ReadVec3(&v, x)) return badMember("\"" + key + "\" expects an array of 3 numbers");
            if (key == "position") o->transform.SetLocalPosition(x);
            else if (key == "rotation") o->transform.SetLocalEulerAngles(x);
            else o->transform.SetLocalScale(x);
        } else {
            return badMember("unknown object property \"" + key + "\"");
        }
    }
    if (const Value* components = json.Find("components")) {
        if (!components->IsArray()) return bad(json, "components", "\"components\" expects an array");
        for (const Value& c : components->AsArray()) {
            const Value* type = c.IsObject() ? c.Find("type") : nullptr;
            if (!type || !type->IsString()) return bad(c, "type", "a component has no \"type\" string");
            const ComponentType* info = TypeRegistry::Find(type->AsString());
            if (!info) return bad(c, "type", "unknown component \"" + type->AsString() + "\"");
            Component* added = info->add(*o);
            // "enabled" is applied right away and kept out of the field pass by IsField.
            if (const Value* enabled = c.Find("enabled")) {
                if (!enabled->IsBool()) return bad(c, "enabled", "\"enabled\" of component \"" + type->AsString() + "\" expects a boolean");
                added->SetEnabled(enabled->AsBool());
            }
            // The address of `file` may be kept: it refers to a string in the document or to
            // fileName_, never to a local of this call.
            pending_.push_back({added, &c, &file, path, type->AsString(), scope});
        }
    }
    if (const Value* children = json.Find("children")) {
        if (!children->IsArray()) return bad(json, "children", "\"children\" expects an array");
        // Pushed in reverse on top of the stack, so the first child is built next, with its whole
        // subtree, before its siblings. Children are never marked as templates, since destroying
        // the template's root is left to Discard.
        for (auto it = children->AsArray().rbegin(); it != children->AsArray().rend(); ++it)
            toBuild_.push_back({&*it, o, path, false, scope, &file});
    }
    return Status::Success();
}

// Moves the cursor to the next member that is a real field, passing over "type", "enabled",
// composition marks and components with no fields. It stays put when already on one, so calling it
// again does no harm; at the end nextPending_ equals pending_.size().
void SceneLoader::SeekField() {
    for (; nextPending_ < pending_.size(); ++nextPending_, nextField_ = 0) {
        const auto& members = pending_[nextPending_].json->AsObject();
        for (; nextField_ < members.size(); ++nextField_)
            if (IsField(members[nextField_].first)) return;
    }
}

// Reads the one field under the cursor, which SeekField must have placed. The cursor moves on
// before the read.
Status SceneLoader::ReadField() {
    const Pending& p = pending_[nextPending_];
    const auto& [key, value] = p.json->AsObject()[nextField_++];
    ++fieldsRead_;
    LoadContext ctx(*staging_, scene_, p.path, p.scope->root, p.scope->file);
    // The reader takes an object of fields, so the single member is wrapped in one. This keeps a
    // step to one field and lets a failure name the file that wrote that very member.
    Value field = Value::MakeObject();
    field.Set(key, value);
    if (Status read = TypeRegistry::Of(*p.component)->fields->Read(p.component, field, ctx); !read)
        return Status::Failure(read.Message() + " at " + p.path + " (component " + p.type + ")", read.Detail())
            .AddContext(FileOfMember(*p.json, key, *p.file));
    return Status::Success();
}

// Collects parents before their children. preloads_ holds handles rather than plain pointers,
// because a component may be gone by the time its turn comes.
void SceneLoader::GatherPreloads(GameObject& root) {
    for (const auto& c : root.Components())
        if (dynamic_cast<Preloadable*>(c.get())) preloads_.emplace_back(c.get());
    for (Transform* child : root.transform.Children()) GatherPreloads(child->gameObject());
}

// Runs at most one preload and returns true if it did. False means that nothing is left, but also
// that the build has not finished, so it must be called after Step has reported success and before
// Activate.
bool SceneLoader::PreloadStep() {
    if (!staging_ || !toBuild_.empty() || nextPending_ < pending_.size()) return false;
    if (!gathered_) {
        gathered_ = true;
        // The list is gathered once, templates first.
        for (GameObject* t : templates_) GatherPreloads(*t);
        GatherPreloads(*staging_);
    }
    // A preload may add components (a piece of art its mesh filter); they are not preloaded again.
    while (nextPreload_ < preloads_.size()) {
        Component* c = preloads_[nextPreload_++].Get();
        // A component that has vanished is skipped within the same call, so it does not use up a
        // step.
        if (!c) continue;
        dynamic_cast<Preloadable*>(c)->Preload();
        return true;
    }
    return false;
}

// An empty list reads as 0 before gathering and as 1 after it, so a scene with nothing to preload
// still ends at 1.
float SceneLoader::PreloadProgress() const {
    return preloads_.empty() ? (gathered_ ? 1.0f : 0.0f) : float(double(nextPreload_) / double(preloads_.size()));
}

// Hands the staged objects to the scene root and ends the build. Taking child 0 until none is left
// keeps their order. Without staging it does nothing, so a second call has no effect.
void SceneLoader::Activate() {
    if (!staging_) return;
    while (staging_->ChildCount() > 0) staging_->GetChild(0)->transform.SetParent(nullptr, false);
    // Destroyed only after its children have moved out, as they would otherwise go with it.
    staging_->DestroyImmediate();
    staging_ = nullptr;
    // Clears only the list; the templates stay in the scene, and a later Discard no longer removes
    // them.
    templates_.clear();
    pending_.clear();
    preloads_.clear();
}

// Drops the queues first, as they refer to components about to be destroyed. After Activate there
// is no staging object and no listed template, so nothing of the finished scene is touched.
void SceneLoader::Discard() {
    pending_.clear();
    toBuild_.clear();
    preloads_.clear();
    nextPending_ = nextField_ = nextPreload_ = 0;
    for (GameObject* t : templates_) t->DestroyImmediate();
    templates_.clear();
    if (staging_) staging_->DestroyImmediate();
    staging_ = nullptr;
}

// Loads without the preload phase. A failed build has already cleaned up after itself, so the
// status is simply passed on.
Status SceneLoader::LoadDocument(Scene& scene, const Value& document, const std::string& fileName) {
    SceneLoader loader(scene, fileName);
    if (Status built = loader.Build(document); !built) return built;
    loader.Activate();
    return Status::Success();
}

Status SceneLoader::LoadFile(Scene& scene, const std::string& path) {
    // The document stays in this frame for the whole build, as the loader's queues point into it.
    Result<Value> document = ReadSceneDocument(path);
    if (!document) return document.GetStatus();
    return LoadDocument(scene, *document, path);
}

}  // namespace engine
