/*
 * Keeps one process-wide map from name to clip or generator, guarded by a single lock. Find fills
 * a generator's entry on first lookup; adding under a taken name replaces the whole entry, while
 * holders of the old clip keep it alive through their shared pointers.
 */
#include "engine/audio/AudioClipLibrary.h"

#include "engine/core/Log.h"

#include <map>
#include <mutex>

namespace engine {

namespace {

struct Entry {
    AudioClipPtr clip;
    std::function<AudioClipPtr()> make;
};

struct Library {
    std::recursive_mutex mutex;  // a generator may look up other clips
    std::map<std::string, Entry, std::less<>> entries;
};

Library& Get() {
    static Library library;
    return library;
}

}  // namespace

AudioClipPtr AudioClipLibrary::Find(std::string_view name) {
    Library& library = Get();
    std::lock_guard lock(library.mutex);
    auto it = library.entries.find(name);
    if (it == library.entries.end()) return nullptr;
    Entry& entry = it->second;
    // The generator runs with the lock held. Map references survive insertions, so it may register
    // other clips meanwhile. After a null result the entry stays empty, and the next lookup tries
    // again.
    if (!entry.clip && entry.make) {
        entry.clip = entry.make();
        if (!entry.clip) Log::Error("audio", "could not make clip \"" + std::string(name) + "\"");
    }
    return entry.clip;
}

void AudioClipLibrary::Add(AudioClipPtr clip) {
    if (!clip) return;
    Library& library = Get();
    std::lock_guard lock(library.mutex);
    library.entries[clip->Name()] = Entry{clip, nullptr};
}

void AudioClipLibrary::AddGenerator(std::string name, std::function<AudioClipPtr()> make) {
    Library& library = Get();
    std::lock_guard lock(library.mutex);
    library.entries[std::move(name)] = Entry{nullptr, std::move(make)};
}

std::vector<std::string> AudioClipLibrary::Names() {
    Library& library = Get();
    std::lock_guard lock(library.mutex);
    std::vector<std::string> names;
    // Includes generators that have not run yet; the map's order does the sorting.
    for (const auto& [name, entry] : library.entries) names.push_back(name);
    return names;
}

}  // namespace engine
