#!/usr/bin/env python3
"""Rewrites a game scene written out in full as a short scene of prefab instances.

    tools/scene/convert_game_scene.py OLD_GAME_JSON [CONTENT_FOLDER]

Reads a game scene without instances (every enemy, cover piece, crate and prop spelled out), writes
one prefab per kind under CONTENT_FOLDER/prefabs/ (default: content/), one file per stage under
CONTENT_FOLDER/stages/ (its camera, firing position, cover and enemy group, and its entries of the
per-stage lists), the scene's big single pieces (the player, the cities, the canvases) as files of
their own, and the short root that names them all to CONTENT_FOLDER/scenes/game.json. It adds what
the game has needed since (the stages' worlds, the streets as navigation ground). Members of a kind that share their shape (the names of their
objects and the types of their components) share a prefab holding what they all agree on; each
instance keeps only what differs. References into an object's own subtree become relative paths.
The built scene is the same, object for object (tests/game: BuildsExactlyTheStoredObjectsAndFields).
"""
import json
import os
import sys


def join(parent, name):
    return parent + ("" if parent in ("/", "#") else "/") + name


def relative(frm, to):
    """The relative path from object path `frm` to `to`, both below one root."""
    a, b = frm.split("/"), to.split("/")
    n = 0
    while n < min(len(a), len(b)) and a[n] == b[n]:
        n += 1
    ups = len(a) - n
    rest = "/".join(b[n:])
    if ups == 0:
        return "./" + rest if rest else "."
    return "/".join([".."] * ups) + ("/" + rest if rest else "")


def relativize(node, path, root):
    """References below `root` in the subtree at `path` become relative to their object."""
    def fix(v, at):
        if isinstance(v, str) and (v == root or v.startswith(root + "/")):
            return relative(at, v)
        if isinstance(v, list):
            return [fix(x, at) for x in v]
        if isinstance(v, dict):
            return {k: fix(x, at) for k, x in v.items()}
        return v
    if "instance" in node:
        return  # written relative already
    for c in node.get("components", []):
        for k in list(c):
            if k != "type":
                c[k] = fix(c[k], path)
    for ch in node.get("children", []):
        relativize(ch, join(path, ch["name"]), root)


def shape(node):
    return (tuple(c["type"] for c in node.get("components", [])),
            tuple((ch["name"], shape(ch)) for ch in node.get("children", [])))


def common(nodes, root):
    """What every node agrees on, in the first node's order."""
    first = nodes[0]
    out = {}
    for k, v in first.items():
        if k in ("components", "children") or (root and k in ("name", "position", "rotation", "scale")):
            continue
        if all(k in n and n[k] == v for n in nodes):
            out[k] = v
    if not root:
        out["name"] = first["name"]
    if first.get("components"):
        comps = []
        for i, c in enumerate(first["components"]):
            comps.append({k: v for k, v in c.items() if all(k in n["components"][i] and n["components"][i][k] == v for n in nodes)})
        out["components"] = comps
    if "children" in first:
        out["children"] = [common([n["children"][i] for n in nodes], False) for i in range(len(first["children"]))]
    # keep the first node's member order: name first
    ordered = {"name": out.pop("name")} if "name" in out else {}
    ordered.update(out)
    return ordered


def diff(node, base, below, overrides):
    """What `node` sets beyond `base`: its own members, and its descendants' into `overrides`.
    None when an override cannot say it (a component type repeated on one object)."""
    own = {}
    for k, v in node.items():
        if k in ("components", "children", "name"):
            continue
        if base.get(k) != v:
            own[k] = v
    comps = {}
    types = [c["type"] for c in node.get("components", [])]
    for i, c in enumerate(node.get("components", [])):
        b = base["components"][i]
        fields = {k: v for k, v in c.items() if k != "type" and b.get(k) != v}
        if fields:
            if types.count(c["type"]) > 1:
                return None
            comps[c["type"]] = fields
    if comps:
        own["components"] = comps
    for i, ch in enumerate(node.get("children", [])):
        sub = diff(ch, base["children"][i], (below + "/" if below else "") + ch["name"], overrides)
        if sub is None:
            return None
        if sub:
            overrides[(below + "/" if below else "") + ch["name"]] = sub
    return own


def covers(node, base):
    """Whether `node` sets every member `base` sets (an override can change a member, not drop it)."""
    if any(k not in node for k in base if k not in ("components", "children")):
        return False
    for c, b in zip(node.get("components", []), base.get("components", [])):
        if any(k not in c for k in b):
            return False
    return all(covers(c, b) for c, b in zip(node.get("children", []), base.get("children", [])))


class Converter:
    def __init__(self, content):
        self.content = content
        self.prefabs = {}  # file -> entry

    def kind(self, node):
        """The prefab a top-level piece belongs to, or None to keep it as written."""
        comps = node.get("components", [])
        types = [c["type"] for c in comps]
        if "MagazineMove" in types:
            return "ui/pickup"  # the icon a crate's content flies to the HUD as
        if "CommonEnemy" in types:
            model = next(c for c in comps if c["type"] == "CharacterModel")
            mover = "_mover" if "EnemyMove" in types else ""
            return "enemies/%s_%s%s" % (model.get("palette", "shooter"), model.get("weapon", "hand_gun"), mover)
        art = next((c for c in comps if c["type"] == "ArtPiece"), None)
        if art is None:
            return None
        group, _, piece = art["piece"].partition("/")
        if group == "crate":
            return "crates/" + ("tutorial_" if "CompleteTutorial" in types else "") + piece
        if "HiddenOBJ" in types:
            return "cover/" + piece  # a stage's cover, hidden with it
        if group == "cover":
            return "props/" + piece  # the same piece standing in the street
        if group.startswith("city"):
            return "props/%s_%s" % (group, piece)
        return None

    def group(self, entries, parent):
        """Turns the members of each kind among sibling `entries` into instances."""
        kinds = {}
        for i, e in enumerate(entries):
            k = self.kind(e)
            if k:
                relativize(e, join(parent, e["name"]), join(parent, e["name"]))
                kinds.setdefault((k, shape(e)), []).append(i)
        for (k, _), members in kinds.items():
            self.pending.setdefault(k, []).append((entries, members))

    def finish(self):
        for k, places in self.pending.items():
            shapes = {}
            for entries, members in places:
                for i in members:
                    shapes.setdefault(json.dumps(shape(entries[i])), []).append((entries, i))
            for n, (_, slots) in enumerate(sorted(shapes.items(), key=lambda s: -len(s[1]))):
                name = k + ("" if n == 0 else "_%d" % (n + 1))
                nodes = [entries[i] for entries, i in slots]
                prefab = common(nodes, True)
                base = os.path.basename(name)
                prefab = {"name": "".join(w.capitalize() for w in base.split("_")), **prefab}
                made = []
                for node in nodes:
                    overrides = {}
                    own = diff(node, prefab, "", overrides)
                    if own is None:
                        break
                    entry = {"instance": "prefabs/%s.json" % name, "name": node["name"]}
                    entry.update(own)
                    if overrides:
                        entry["overrides"] = overrides
                    made.append(entry)
                else:
                    self.prefabs["prefabs/%s.json" % name] = prefab
                    for (entries, i), entry in zip(slots, made):
                        entries[i] = entry

    def walkable(self):
        """Runners walk the streets: the roads and sidewalks are ground for the navigation mesh."""
        for name, prefab in self.prefabs.items():
            if name.endswith(("_road.json", "_sidewalk.json")) and "instance" not in prefab:
                comps = prefab.setdefault("components", [])
                if not any(c["type"] == "NavWalkable" for c in comps):
                    comps.append({"type": "NavWalkable"})

    def variants(self):
        """An enemy prefab of the same shape as an earlier one that sets all it sets becomes its variant."""
        names = sorted(n for n in self.prefabs if n.startswith("prefabs/enemies/"))
        for i, name in enumerate(names):
            for base_name in names[:i]:
                base, prefab = self.prefabs[base_name], self.prefabs[name]
                if "instance" in base or shape(base) != shape(prefab) or not covers(prefab, base):
                    continue
                overrides = {}
                own = diff(prefab, base, "", overrides)
                if own is None:
                    continue
                entry = {"instance": base_name, "name": prefab["name"]}
                entry.update(own)
                if overrides:
                    entry["overrides"] = overrides
                self.prefabs[name] = entry
                break

    def convert(self, scene):
        self.pending = {}
        for top in scene["objects"]:
            self.walk(top, "/")
        self.group(scene.get("templates", []), "#")
        self.finish()
        self.variants()
        self.walkable()
        return scene

    def walk(self, node, parent):
        path = join(parent, node["name"])
        children = node.get("children", [])
        if any(self.kind(c) for c in children):
            self.group(children, path)
        for c in children:
            if "instance" not in c and not self.kind(c):
                self.walk(c, path)


# Where each stage's pieces sit in the scene and which per-stage lists name them: slot -> (parent,
# the object's name pattern); key -> (the object and component holding the list, field, slot or None).
STAGE_OBJECTS = {
    "camera": ("/Cameras", "StageCam%02d"),
    "position": ("/PlayerPositions", "Position%02d"),
    "cover": ("/Covers", "Cover%02d"),
    "enemies": ("/EnemyParent", "Stage%02d"),
}
STAGE_VALUES = {
    "camera": ("/Player", "CamRotation", "cams", "camera"),
    "rotation": ("/Player", "CamRotation", "rotations", None),
    "runTime": ("/Player", "CamRotation", "camMoveTime", None),
    "zoom": ("/Player", "CamRotation", "zoomValue", None),
    "position": ("/PlayerPositions", "PlayerPosition", "positions", "position"),
    "cover": ("/Covers", "HideObjects", "hiddens", "cover"),
    "enemies": ("/EnemyParent", "EnemyParent", "enemies", "enemies"),
    "world": ("/SaveManager", "SaveManager", "stageWorlds", None),
}


def world_of(stage):
    """The map, light and city of a stage, as the game had them before the stage files held them."""
    map_, light, city = ((0, 0, 0) if stage <= 8 else (1, 1, 1) if stage <= 10 else (1, 2, 1) if stage <= 14 else
                         (1, 3, 1) if stage <= 19 else (1, 1, 1) if stage == 20 else (1, 3, 1))
    world = {"map": map_, "light": light, "city": city}
    if stage in (8, 10, 13, 14, 17, 19, 20, 21):
        world["fadeToNext"] = True  # the next stage is in another area
    return world


def find(scene, path):
    node, entries = None, scene["objects"]
    for name in path.strip("/").split("/"):
        node = next(e for e in entries if e.get("name") == name)
        entries = node.get("children", [])
    return node


def split_stages(scene, content):
    """Moves each stage's pieces into content/stages/stageNN.json; the scene keeps slots for them."""
    count = len(find(scene, "/EnemyParent")["children"])
    save = next(c for c in find(scene, "/SaveManager")["components"] if c["type"] == "SaveManager")
    save.setdefault("stageWorlds", [world_of(i) for i in range(count)])
    stages = [{"objects": {}, "values": {}} for _ in range(count)]
    for slot, (parent, pattern) in STAGE_OBJECTS.items():
        holder = find(scene, parent)
        names = [pattern % i for i in range(count)]
        children = holder["children"]
        at = next(i for i, c in enumerate(children) if c.get("name") == names[0])
        if [c.get("name") for c in children[at:at + count]] != names:
            sys.exit("%s: the stage objects are not %s .. %s in a row" % (parent, names[0], names[-1]))
        for i in range(count):
            obj = children[at + i]
            relativize(obj, join(parent, obj["name"]), join(parent, obj["name"]))
            stages[i]["objects"][slot] = obj
        holder["children"] = children[:at] + [{"fromParts": slot}] + children[at + count:]
    for key, (path, type_, field, slot) in STAGE_VALUES.items():
        comp = next(c for c in find(scene, path)["components"] if c["type"] == type_)
        values = comp[field]
        if len(values) != count:
            sys.exit("%s %s.%s has %d entries for %d stages" % (path, type_, field, len(values), count))
        for i, v in enumerate(values):
            if slot:
                parent, pattern = STAGE_OBJECTS[slot]
                if v != join(parent, pattern % i):
                    sys.exit("%s %s.%s[%d] is %s, not stage %d's %s" % (path, type_, field, i, v, i, slot))
                v = "@" + slot
            stages[i]["values"][key] = v
        comp[field] = {"fromParts": key}
    os.makedirs(os.path.join(content, "stages"), exist_ok=True)
    scene["parts"] = []
    for i, stage in enumerate(stages):
        name = "stages/stage%02d.json" % i
        with open(os.path.join(content, name), "w") as f:
            f.write(dump({"values": stage["values"], "objects": stage["objects"]}) + "\n")
        scene["parts"].append(name)
    # the parts first, where an author looks
    ordered = {"parts": scene.pop("parts")}
    ordered.update(scene)
    scene.clear()
    scene.update(ordered)


# Big single pieces of the game scene, kept in their own files so that the scene file stays a short
# root; their references stay absolute.
PIECES = {
    "/FinishBullet": "fx/finish_bullet", "/Player": "player", "/Maps/City1": "maps/city1",
    "/Maps/City2": "maps/city2", "/HUD": "ui/hud", "/ClearPanel": "ui/clear_panel",
    "/TutorialCanvas": "ui/tutorial_canvas", "/QuitCanvas": "ui/quit_canvas", "/Intro": "ui/intro",
}


def split_pieces(scene, content):
    for path, name in PIECES.items():
        parent_path, _, leaf = path.rpartition("/")
        entries = find(scene, parent_path)["children"] if parent_path else scene["objects"]
        i = next(k for k, e in enumerate(entries) if e.get("name") == leaf)
        file = "prefabs/%s.json" % name
        target = os.path.join(content, file)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w") as f:
            f.write(dump(entries[i]) + "\n")
        entries[i] = {"instance": file, "name": leaf}


def dump(v, indent=0):
    """JSON with short arrays and small objects on one line."""
    flat = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= 110 and not (isinstance(v, dict) and any(isinstance(x, (dict, list)) and x for x in v.values()) and len(flat) > 60):
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, list):
        return "[\n" + ",\n".join(pad + dump(x, indent + 2) for x in v) + "\n" + " " * indent + "]"
    if isinstance(v, dict):
        return "{\n" + ",\n".join(pad + json.dumps(k) + ": " + dump(x, indent + 2) for k, x in v.items()) + "\n" + " " * indent + "}"
    return flat


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    content = sys.argv[2] if len(sys.argv) > 2 else "content"
    scene = json.load(open(sys.argv[1]))
    conv = Converter(content)
    conv.convert(scene)
    for name, prefab in sorted(conv.prefabs.items()):
        path = os.path.join(content, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(dump(prefab) + "\n")
    split_stages(scene, content)
    split_pieces(scene, content)
    with open(os.path.join(content, "scenes", "game.json"), "w") as f:
        f.write(dump(scene) + "\n")


if __name__ == "__main__":
    main()
