#pragma once
// Load-time composition of a scene file: parts spliced in, then instances of prefab files with
// overrides expanded.
//
// Parts (the game scene's stages): { "parts": ["stages/stage00.json", ...], "objects": [ ... ] }. A
// part file is { "objects": { slot: object entry }, "values": { key: value } }. In any children list
// (or the objects list) of the scene file itself, { "fromParts": slot } becomes every part's object
// of that slot, in part order; a component field { "fromParts": key }, in the scene or a prefab it
// uses, becomes the array of every part's value of that key, where "@slot" stands for the path of
// the part's object in that slot. So one file holds
// one stage, and every per-stage list is filled from the order of "parts".
//
// Instances:
//
//   { "instance": "prefabs/rifleman.json", "name": "Enemy0", "position": [1, 0, 2],
//     "components": { "CommonEnemy": { "fullHp": 150 } },
//     "overrides": { "Hips/Spine/Weapon/Muzzle": { "position": [0, 0.05, 0.2] } },
//     "children": [ ... ] }
//
// A prefab file holds one object entry; it may itself be an instance (a variant) and hold instances
// (nested). The entry's object properties replace the prefab root's; "components" as an object lays
// fields over the root's component of each type, as an array adds components; "overrides" does the
// same for descendants named by their path below the root; "children" adds objects. Instance paths
// are relative to the content folder, the one above the scene file's folder. An expanded instance
// root carries "#instance" (its prefab file), which bounds the references relative to its objects.
// So that an error is told against the file that wrote it, an entry written by another file than
// the one holding its parent carries "#file" (an instance root its prefab; an object or component
// an instance adds, or a stage's object, its own file), and a member laid over an entry by another
// file is named in "#from" ({member: file}). An entry without "#file" is its parent's file's; a
// root's, the scene file's.

#include "engine/core/Status.h"
#include "engine/core/Value.h"

#include <string>

namespace engine {

/// The member an expanded instance root carries: the prefab file it was made from.
inline constexpr const char* kInstanceKey = "#instance";
/// The member of an object or component entry naming the prefab file that wrote it.
inline constexpr const char* kFileKey = "#file";
/// The member naming, for members laid over an entry by another file, that file: {member: file}.
inline constexpr const char* kFromKey = "#from";

/// Whether `key` is one of the members composition adds (not written by an author).
inline bool IsComposedKey(std::string_view key) { return key == kInstanceKey || key == kFileKey || key == kFromKey; }

/// The file that wrote member `key` of a composed entry (an empty key: the entry itself);
/// `parentFile` (the file of the entry holding it) when composition marked neither.
const std::string& FileOfMember(const Value& entry, std::string_view key, const std::string& parentFile);

/// Splices the parts and expands every instance in `document` (read from `fileName`) in place.
/// A failure naming the file that holds the faulty entry and the object path, on a
/// missing or unreadable part or prefab, a part without what the scene asks of every part, a
/// cycle, or an override of a component, field or object the prefab has not.
Status ComposeScene(Value& document, const std::string& fileName);

/// Reads, parses and composes a scene file.
Result<Value> ReadSceneDocument(const std::string& path);

}  // namespace engine
