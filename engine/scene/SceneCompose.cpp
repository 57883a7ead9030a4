/*
 * Turns a parsed scene document into a plain tree of object entries, editing it in place.
 * ComposeScene sets the order: Parts first copies the part files' objects into the scene's slots,
 * Composer then replaces instance entries by prefab copies with the instance's members laid over
 * them, and Parts last fills component fields, which a prefab may by then have brought in. Along
 * the way entries and members are marked with the file that wrote them, and FileOfMember reads
 * those marks back when an error has to name a file. Both classes hold state for a single
 * composition.
 */
#include "engine/scene/SceneCompose.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/json/JsonValue.h"
#include "engine/scene/JsonFile.h"

#include <filesystem>
#include <map>
#include <vector>

namespace engine {

namespace {

// The roots "/" and "#" act as their own separator: "/" with "Enemy0" gives "/Enemy0" and "#" with
// "Bullet" gives "#Bullet", while "/Enemy0" with "Hips" gives "/Enemy0/Hips".
std::string ChildPath(const std::string& parentPath, const std::string& name) {
    return parentPath + (parentPath == "/" || parentPath == "#" ? "" : "/") + name;
}

// The pointer leads into `object` itself, so callers edit the member in place. A value that is no
// object gives null, just like a missing key.
Value* FindMember(Value& object, std::string_view key) {
    if (!object.IsObject()) return nullptr;
    for (auto& [k, v] : object.AsObject())
        if (k == key) return &v;
    return nullptr;
}

/// The first entry of `object`'s array member `list` whose string member `key` reads `value`; null when none.
Value* FindEntry(Value& object, std::string_view list, std::string_view key, std::string_view value) {
    Value* entries = FindMember(object, list);
    if (!entries || !entries->IsArray()) return nullptr;
    for (Value& entry : entries->AsArray())
        if (const Value* v = entry.Find(key); v && v->IsString() && v->AsString() == value) return &entry;
    return nullptr;
}

/// Records that `file` laid member `key` over `entry`.
void MarkFrom(Value& entry, std::string_view key, const std::string& file) {
    // One "#from" object collects the marks of an entry. Inner layers are applied before outer
    // ones, so a member laid twice ends up naming the outermost file, the one whose value
    // survives.
    Value* from = FindMember(entry, kFromKey);
    if (!from) from = &entry.Set(kFromKey, Value::MakeObject());
    from->Set(key, file);
}

/// Marks an entry as written by `file`, unless an instance already named its prefab there.
void MarkFile(Value& entry, const std::string& file) {
    if (entry.IsObject() && !entry.Find(kFileKey)) entry.Set(kFileKey, file);
}

// Expands instances by mutual recursion: List walks an array, Entry swaps an instance for its
// prefab, and Apply lays the instance's members on top, calling List again for the children it
// adds. The stack of open prefabs and the cache of parsed ones are shared by the whole walk.
class Composer {
public:
    // The content folder is two levels up from the file name: "content/scenes/game.json" gives
    // "content". It is taken in the initializer, before the body moves the string away.
    Composer(std::string sceneFile) : contentRoot_(std::filesystem::path(sceneFile).parent_path().parent_path()) {
        expanding_.push_back(std::move(sceneFile));
    }

    /// Expands the entries of an object list in place.
    Status List(Value& list, const std::string& parentPath, const std::string& file) {
        if (!list.IsArray()) return Status::Success();  // the loader names a wrong outline
        for (Value& entry : list.AsArray())
            if (Status expanded = Entry(entry, parentPath, file); !expanded) return expanded;
        return Status::Success();
    }

private:
    static Status Fail(const std::string& file, const std::string& what, const std::string& path) {
        return Status::Failure(file + ": " + what + " at " + path);
    }

    // A missing or non-string name reads as empty here; the loader is the one to reject it.
    static std::string NameOf(const Value& entry) {
        const Value* name = entry.Find("name");
        return name && name->IsString() ? name->AsString() : std::string();
    }

    // Expands one entry in place. A plain entry only has its children walked; an instance is built
    // in a separate value, from the prefab outwards, and replaces the entry at the very end.
    // `listFile` is the file of the entry holding the list and applies when this entry has no mark
    // of its own.
    Status Entry(Value& entry, const std::string& parentPath, const std::string& listFile) {
        if (!entry.IsObject()) return Status::Success();
        const std::string file = FileOfMember(entry, "", listFile);  // a stage's objects are its file's
        const Value* instance = entry.Find("instance");
        if (!instance) {
            Value* children = FindMember(entry, "children");
            return children ? List(*children, ChildPath(parentPath, NameOf(entry)), file) : Status::Success();
        }
        std::string name = NameOf(entry);
        // The prefab's own name is not known until it is read, so errors before that use a
        // placeholder for an unnamed instance.
        const std::string where = ChildPath(parentPath, name.empty() ? "(instance)" : name);
        if (!instance->IsString()) return Fail(file, "\"instance\" expects a prefab file name", where);
        const std::string prefabName = instance->AsString();
        for (const std::string& open : expanding_)
            if (open == prefabName) {
                std::string chain;
                // Starts at 1 to leave out the scene file. With a.json open, then b.json, an
                // instance of a.json inside b.json reports "a.json -> b.json -> a.json".
                for (size_t i = 1; i < expanding_.size(); ++i) chain += expanding_[i] + " -> ";
                return Fail(file, "instances form a cycle: " + chain + prefabName, where);
            }
        const Result<const Value*> prefab = Prefab(prefabName, file, where);
        if (!prefab) return prefab.GetStatus();

        // A copy, because the cached prefab must stay unexpanded for the next instance, which may
        // have another name, path and overrides.
        Value result = **prefab;
        // The name is settled before the prefab is expanded, so that error paths inside it already
        // run through the instance's name.
        if (name.empty()) name = NameOf(result);
        else result.Set("name", name);
        const std::string path = ChildPath(parentPath, name);
        // The prefab counts as open only while its own content is expanded. It is closed again
        // before Apply, so children added by the instance may use the same prefab without being
        // taken for a cycle.
        expanding_.push_back(prefabName);
        // The copy is itself treated as an entry written by the prefab file: this expands nested
        // instances, and when the prefab is a variant, the prefab beneath it.
        Status built = Entry(result, parentPath, prefabName);
        expanding_.pop_back();
        if (!built) return built;
        MarkFile(result, prefabName);  // a variant's root keeps the file of the prefab it is an instance of
        if (Status applied = Apply(result, entry, path, file, prefabName); !applied) return applied;
        // Replaces the mark an inner expansion may have left. If the scene uses elite.json, itself
        // an instance of rifleman.json, the root ends with "#instance" elite.json and "#file"
        // rifleman.json.
        result.Set(kInstanceKey, prefabName);
        // Must come last: `instance` points into the old entry, and Apply has just read its
        // members from there.
        entry = std::move(result);
        return Status::Success();
    }

    /// Lays the members of `over` (an instance entry or an override) over `target`.
    Status Apply(Value& target, const Value& over, const std::string& path, const std::string& file, const std::string& prefabName) {
        // Members are laid in the order `over` holds them. "overrides" can therefore reach a child
        // added by "children" only when "children" comes before it.
        for (const auto& [key, v] : over.AsObject()) {
            // The name was settled by Entry, and in an override it is passed over, so descendants
            // keep the names their paths are built from. Composition marks are skipped because an
            // instance that came from a part carries that part's "#file", which must not replace
            // the prefab's.
            if (key == "instance" || key == "name" || IsComposedKey(key)) continue;
            if (key == "components") {
                if (v.IsArray()) {
                    Value* own = FindMember(target, "components");
                    if (!own) own = &target.Set("components", Value::MakeArray());
                    if (!own->IsArray()) return Fail(prefabName, "\"components\" expects an array", path);
                    for (const Value& c : v.AsArray()) {
                        // The array form adds and never merges: a component of a type the root
                        // already has becomes a second one. The mark goes on the copy just pushed,
                        // since its parent entry belongs to the prefab.
                        own->Push(c);
                        MarkFile(own->AsArray().back(), file);
                    }
                    continue;
                }
                if (!v.IsObject()) return Fail(file, "\"components\" of an instance expects an object of component types or an array", path);
                for (const auto& [type, fields] : v.AsObject())
                    if (Status laid = OverrideComponent(target, type, fields, path, file, prefabName); !laid) return laid;
            } else if (key == "children") {
                if (!v.IsArray()) return Fail(file, "\"children\" expects an array", path);
                Value added = v;
                // The added children are expanded on their own, with the file that wrote them,
                // before they join the target's children, which were expanded earlier under the
                // prefab's file.
                if (Status expanded = List(added, path, file); !expanded) return expanded;
                Value* own = FindMember(target, "children");
                if (!own) own = &target.Set("children", Value::MakeArray());
                if (!own->IsArray()) return Fail(prefabName, "\"children\" expects an array", path);
                for (Value& c : added.AsArray()) {
                    MarkFile(c, file);
                    own->Push(std::move(c));
                }
            } else if (key == "overrides") {
                if (!v.IsObject()) return Fail(file, "\"overrides\" expects an object of object paths", path);
                for (const auto& [below, o] : v.AsObject()) {
                    // `below` is looked up in the expanded target, so a path may lead into nested
                    // instances.
                    Value* descendant = Descendant(target, below);
                    if (!descendant)
                        return Fail(file, "overrides \"" + below + "\", which " + prefabName + " has not", path);
                    if (!o.IsObject()) return Fail(file, "the override of \"" + below + "\" expects an object", path);
                    // An override only changes an object that is already built, so it cannot swap
                    // in a prefab; deeper objects are reached by a longer path in the same
                    // "overrides" object.
                    if (o.Find("instance") || o.Find("overrides"))
                        return Fail(file, "the override of \"" + below + "\" may not hold \"instance\" or \"overrides\"", path);
                    if (Status applied = Apply(*descendant, o, path + "/" + below, file, prefabName); !applied) return applied;
                }
            } else {
                target.Set(key, v);  // an object property, checked by the loader
                MarkFrom(target, key, file);
            }
        }
        return Status::Success();
    }

    // Lays fields over the first component of the given type among the target's components. The
    // type must already be there, since the object form of "components" cannot add one. Values are
    // not checked here, only names; the loader reads the values later.
    Status OverrideComponent(Value& target, const std::string& type, const Value& fields, const std::string& path,
                           const std::string& file, const std::string& prefabName) {
        Value* component = FindEntry(target, "components", "type", type);
        if (!component) return Fail(file, "overrides component \"" + type + "\", which " + prefabName + " has not here", path);
        if (!fields.IsObject()) return Fail(file, "the override of component \"" + type + "\" expects an object of fields", path);
        const ComponentType* info = TypeRegistry::Find(type);
        for (const auto& [field, value] : fields.AsObject()) {
            if (field == "type") return Fail(file, "the override of component \"" + type + "\" may not change its type", path);
            // "enabled" is let through apart from the field table, as the loader handles it
            // itself. For a type the registry does not know, it is the only name accepted.
            if (field != "enabled" && (!info || !info->fields->FindField(field)))
                return Fail(file, "overrides unknown field \"" + field + "\" of component \"" + type + "\"", path);
            component->Set(field, value);
            MarkFrom(*component, field, file);
        }
        return Status::Success();
    }

    /// The entry below `root` at a path of child names ("Hips/Spine/HeadZone"); null when absent.
    static Value* Descendant(Value& root, const std::string& below) {
        Value* at = &root;
        size_t start = 0;
        // The test is <= so that an empty last segment is looked up too. "Hips/Spine" has 10
        // characters: the first pass takes 0 to 4, the second 5 to 10, and start = 11 ends the
        // loop. An empty path searches for a child with an empty name and does not stand for the
        // root.
        while (start <= below.size()) {
            const size_t end = std::min(below.find('/', start), below.size());
            const std::string_view name = std::string_view(below).substr(start, end - start);
            Value* next = FindEntry(*at, "children", "name", name);
            if (!next) return nullptr;
            at = next;
            start = end + 1;
        }
        return at;
    }

    // Reads and parses a prefab once per name as written. `file` and `where` belong to the
    // instance asking for it and serve the error text; a failed read is not cached.
    Result<const Value*> Prefab(const std::string& name, const std::string& file, const std::string& where) {
        if (auto it = cache_.find(name); it != cache_.end()) return &it->second;
        const std::string path = (contentRoot_ / name).string();
        Result<std::string> text = ReadTextFile(path);
        if (!text) return Fail(file, "prefab \"" + name + "\" cannot be read (" + text.Message() + ")", where);
        Result<Value> parsed = ParseJson(*text);
        if (!parsed) return std::move(parsed).AddContext(path).GetStatus();
        Value& prefab = *parsed;
        if (!prefab.IsObject()) return Fail(file, "prefab \"" + name + "\" is not one object entry", where);
        // Entries of a std::map stay where they are when others are added, so the pointer remains
        // valid while nested expansions load more prefabs.
        return &cache_.emplace(name, std::move(prefab)).first->second;
    }

    std::filesystem::path contentRoot_;
    std::vector<std::string> expanding_;  // the scene file, then the prefabs being expanded
    std::map<std::string, Value> cache_;
};

// Splices the scene's parts: each part file's objects where the scene holds {"fromParts": slot},
// and a field {"fromParts": key} becomes the array of every part's value of that key, in part order.
class Parts {
public:
    Parts(std::string sceneFile) : sceneFile_(std::move(sceneFile)),
          contentRoot_(std::filesystem::path(sceneFile_).parent_path().parent_path()) {}

    /// Reads the part files the scene names and places their objects at the scene's slots.
    Status SpliceObjects(Value& document) {
        // A scene without "parts" is left untouched, including entries that look like slots.
        const Value* names = document.Find("parts");
        if (!names) return Status::Success();
        if (!names->IsArray()) return Fail("\"parts\" expects an array of part files");
        for (const Value& name : names->AsArray()) {
            if (!name.IsString()) return Fail("\"parts\" expects an array of part files");
            const std::string path = (contentRoot_ / name.AsString()).string();
            Part part{name.AsString(), {}, {}};
            Result<std::string> text = ReadTextFile(path);
            if (!text) return Fail("part \"" + name.AsString() + "\" cannot be read (" + text.Message() + ")");
            Result<Value> parsed = ParseJson(*text);
            if (!parsed) return std::move(parsed).AddContext(path).GetStatus();
            part.json = std::move(*parsed);
            const Value* objects = part.json.Find("objects");
            const Value* values = part.json.Find("values");
            // The shape is checked once here, so later lookups can take "objects" and "values" to
            // be objects when present.
            if (!part.json.IsObject() || (objects && !objects->IsObject()) || (values && !values->IsObject()))
                return Status::Failure(name.AsString() + ": a part is an object of \"objects\" by slot and \"values\" by key");
            parts_.push_back(std::move(part));
        }
        // The first letter tells the lists apart: "objects" are rooted at "/", "templates" at "#".
        for (const char* list : {"objects", "templates"})
            if (Value* entries = FindMember(document, list))
                if (Status done = Objects(*entries, list[0] == 'o' ? "/" : "#"); !done) return done;
        return Status::Success();
    }

    /// Fills the list fields that ask for the parts' values (after instances are expanded, so that
    /// prefabs may hold them too).
    Status SpliceFields(Value& document) {
        if (parts_.empty()) return Status::Success();
        for (const char* list : {"objects", "templates"})
            if (Value* entries = FindMember(document, list))
                if (Status done = Fields(*entries); !done) return done;
        return Status::Success();
    }

private:
    struct Part {
        std::string name;
        Value json;
        // Filled by Objects and read by Values; a slot placed twice keeps the path of its last
        // placement.
        std::map<std::string, std::string> placed;  // slot -> the path its object went to
    };

    Status Fail(const std::string& what) const { return Status::Failure(sceneFile_ + ": " + what); }

    // Returns the key when `v` is an object with "fromParts" as its single member and a string as
    // its value. Anything with a second member is an ordinary entry or field value.
    static const std::string* Slot(const Value& v) {
        if (!v.IsObject() || v.AsObject().size() != 1 || v.AsObject()[0].first != "fromParts") return nullptr;
        return v.AsObject()[0].second.IsString() ? &v.AsObject()[0].second.AsString() : nullptr;
    }

    // Rebuilds the list with each slot replaced by one object per part, in part order, then
    // descends into the children. Three parts and the list [A, slot, B] give A, the three objects,
    // B.
    Status Objects(Value& list, const std::string& parentPath) {
        if (!list.IsArray()) return Status::Success();
        Value::Array spliced;
        for (Value& entry : list.AsArray()) {
            const std::string* slot = Slot(entry);
            if (!slot) {
                spliced.push_back(std::move(entry));
                continue;
            }
            for (Part& part : parts_) {
                const Value* objects = part.json.Find("objects");
                const Value* got = objects ? objects->Find(*slot) : nullptr;
                // A slot needs an object from every part, so the lists filled from the parts keep
                // equal lengths and matching positions.
                if (!got) return Fail("part \"" + part.name + "\" has no object \"" + *slot + "\" for " + parentPath);
                if (!got->IsObject()) return Fail("the object \"" + *slot + "\" of part \"" + part.name + "\" is not one object entry");
                const Value* name = got->Find("name");
                // The path is noted while the list is filled, because the "@slot" values resolved
                // after expansion depend on it.
                if (name && name->IsString()) part.placed[*slot] = ChildPath(parentPath, name->AsString());
                spliced.push_back(*got);
                MarkFile(spliced.back(), part.name);
            }
        }
        list = Value(std::move(spliced));
        // Runs over the new list, so slots in the children of a part's own objects are filled as
        // well. An entry without a string name is not descended into, as its children would have
        // no path.
        for (Value& entry : list.AsArray()) {
            const Value* name = entry.Find("name");
            if (Value* children = FindMember(entry, "children"); children && name && name->IsString())
                if (Status done = Objects(*children, ChildPath(parentPath, name->AsString())); !done) return done;
        }
        return Status::Success();
    }

    // Walks the composed tree and looks only at the direct members of components; a slot nested
    // deeper inside a field's value stays as it is.
    Status Fields(Value& list) {
        if (!list.IsArray()) return Status::Success();
        for (Value& entry : list.AsArray()) {
            if (Value* components = FindMember(entry, "components"); components && components->IsArray())
                for (Value& c : components->AsArray())
                    if (c.IsObject())
                        for (auto& [key, v] : c.AsObject())
                            if (const std::string* slot = Slot(v))
                                if (Status done = Values(*slot, v); !done) return done;
            if (Value* children = FindMember(entry, "children"))
                if (Status done = Fields(*children); !done) return done;
        }
        return Status::Success();
    }

    /// Every part's value of `key`; "@slot" stands for the path of the part's object in that slot.
    Status Values(const std::string key, Value& out) {
        Value::Array all;
        for (const Part& part : parts_) {
            const Value* values = part.json.Find("values");
            const Value* v = values ? values->Find(key) : nullptr;
            if (!v) return Fail("part \"" + part.name + "\" has no value \"" + key + "\"");
            // If a part placed its slot "arena" at "/Stages/Stage0", its value "@arena" becomes
            // the string "/Stages/Stage0". Other values are copied unchanged, of whatever type.
            if (v->IsString() && !v->AsString().empty() && v->AsString()[0] == '@') {
                auto it = part.placed.find(v->AsString().substr(1));
                if (it == part.placed.end())
                    return Fail("value \"" + key + "\" of part \"" + part.name + "\" names no object slot the scene places: " + v->AsString());
                all.emplace_back(it->second);
            } else {
                all.push_back(*v);
            }
        }
        out = Value(std::move(all));
        return Status::Success();
    }

    std::string sceneFile_;
    std::filesystem::path contentRoot_;
    std::vector<Part> parts_;
};

}  // namespace

// Looks from the most specific mark to the least: "#from" for the member, "#file" for the entry,
// then the parent's file. The result refers into `entry` or to `parentFile`, so it is valid only
// as long as they are; do not pass a temporary for `parentFile` and keep the reference.
const std::string& FileOfMember(const Value& entry, std::string_view key, const std::string& parentFile) {
    if (!entry.IsObject()) return parentFile;
    if (const Value* from = key.empty() ? nullptr : entry.Find(kFromKey); from && from->IsObject())
        if (const Value* file = from->Find(key); file && file->IsString()) return file->AsString();
    const Value* file = entry.Find(kFileKey);
    return file && file->IsString() ? file->AsString() : parentFile;
}

// Objects are spliced before expansion because a part's object may itself be an instance. A
// failure can leave the document partly composed, so it should not be used after one.
Status ComposeScene(Value& document, const std::string& fileName) {
    if (!document.IsObject()) return Status::Success();  // the loader names a wrong outline
    Parts parts(fileName);
    if (Status spliced = parts.SpliceObjects(document); !spliced) return spliced;
    Composer composer(fileName);
    for (const char* list : {"objects", "templates"})
        if (Value* entries = FindMember(document, list))
            if (Status expanded = composer.List(*entries, list[0] == 'o' ? "/" : "#", fileName); !expanded) return expanded;
    return parts.SpliceFields(document);
}

Result<Value> ReadSceneDocument(const std::string& path) {
    Result<Value> document = ReadJsonFile(path);
    if (!document) return document;
    if (Status composed = ComposeScene(*document, path); !composed) return composed;
    return document;
}

}  // namespace engine
