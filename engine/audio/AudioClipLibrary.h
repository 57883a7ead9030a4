#pragma once
// Clips by name, for scene files and code alike. The library starts empty: the game registers its
// clips, or generators that make a clip on first use of its name and keep it for the rest of the run.

#include "engine/audio/AudioClip.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClipLibrary {
public:
    /// The clip registered under `name`; null when there is none.
    static AudioClipPtr Find(std::string_view name);
    /// Registers `clip` under its own name, replacing an earlier one.
    static void Add(AudioClipPtr clip);
    /// Registers a clip that is made the first time its name is looked up.
    static void AddGenerator(std::string name, std::function<AudioClipPtr()> make);
    /// Every registered name, sorted.
    static std::vector<std::string> Names();
};

}  // namespace engine
