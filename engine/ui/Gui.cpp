#include "engine/ui/Gui.h"

#include "engine/ui/EventSystem.h"

#include <vector>

namespace engine {
namespace {
// Slots are reused from frame to frame so that a steady label costs no allocation.
std::vector<GuiLabel> gLabels;
size_t gLabelCount = 0;
}  // namespace

void Gui::Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
    if (gLabelCount == gLabels.size()) gLabels.emplace_back();
    GuiLabel& label = gLabels[gLabelCount++];
    label.rect = rect;
    label.text.assign(text);
    label.style = style;
}

std::span<const GuiLabel> Gui::Labels() { return {gLabels.data(), gLabelCount}; }

void Gui::Clear() { gLabelCount = 0; }

GuiBehaviour::GuiBehaviour() { EventSystem::Get().AddGui(Handle<GuiBehaviour>(this)); }

}  // namespace engine
