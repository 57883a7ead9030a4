#pragma once
// A component that logs "name:event" for every lifecycle callback, to check callback order.

#include "engine/core/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Recorder : public engine::Component {
public:
    std::string label = "r";
    std::function<void(Recorder&)> onEnable, onAwake, onUpdate;
    engine::Handle<engine::GameObject> other;

    void Awake() override { Log("Awake"); if (onAwake) onAwake(*this); }
    void OnEnable() override { Log("OnEnable"); if (onEnable) onEnable(*this); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); if (onUpdate) onUpdate(*this); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

    static void Fields(engine::FieldTable<Recorder>& t) { t.Add("label", &Recorder::label).Add("other", &Recorder::other); }

private:
    void Log(const char* event) { Journal().push_back(label + ":" + event); }
};

/// Takes the journal and clears it.
inline std::vector<std::string> TakeJournal() {
    std::vector<std::string> out;
    out.swap(Journal());
    return out;
}

}  // namespace test
