#include "engine/ui/Gui.h"

#include "engine/ui/EventSystem.h"

#include <vector>

namespace engine {

void Gui::Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
    EventSystem& events = EventSystem::Get();
    // The vector grows only when this frame draws more labels than any before; otherwise an old
    // slot is overwritten.
    if (events.guiLabelCount_ == events.guiLabels_.size()) events.guiLabels_.emplace_back();
    GuiLabel& label = events.guiLabels_[events.guiLabelCount_++];
    label.rect = rect;
    label.text.assign(text);
    label.style = style;
}

std::span<const GuiLabel> Gui::Labels() {
    const EventSystem* events = EventSystem::Current();
    if (!events) return {};
    return {events->guiLabels_.data(), events->guiLabelCount_};
}

void Gui::Clear() {
    // Only the count drops, so the slots keep their strings' storage.
    if (EventSystem* events = EventSystem::Current()) events->guiLabelCount_ = 0;
}

// Listed from its making to its end, enabled or not: the pass asks each whether it is enabled.
GuiBehaviour::GuiBehaviour() { EventSystem::Get().AddGui(*this); }

GuiBehaviour::~GuiBehaviour() {
    if (EventSystem* events = EventSystem::Current()) events->RemoveGui(*this);
}

}  // namespace engine
