#pragma once
// The immediate-mode interface: components derived from GuiBehaviour draw in OnGui(), which runs
// once per frame after the frame's logic; each Gui::Label call adds one label to this frame's
// list, which the renderer draws and state dumps read. Rectangles are pixels from the upper-left
// corner of the screen, as immediate-mode interfaces measure them. The list belongs to the
// engine's event system: a new engine starts with none, and with no engine there are none.

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <glm/vec4.hpp>

#include <span>
#include <string>
#include <string_view>

namespace engine {

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct GuiStyle {
    Text::Alignment alignment = Text::Alignment::UpperLeft;
    int fontSize = 14;
    glm::vec4 textColor{1, 1, 1, 1};
};

struct GuiLabel {
    GuiRect rect;
    std::string text;
    GuiStyle style;
};

class Gui {
public:
    /// Needs an engine: drawing with none is a programmer error.
    static void Label(const GuiRect& rect, std::string_view text, const GuiStyle& style = {});
    /// The labels drawn this frame, in call order.
    static std::span<const GuiLabel> Labels();
    /// Starts a new frame's list (called by the event system before the OnGui pass).
    static void Clear();
};

/// A component that draws with the immediate-mode interface while it is active and enabled.
class GuiBehaviour : public Component {
public:
    GuiBehaviour();
    ~GuiBehaviour() override;
    virtual void OnGui() {}

private:
    friend class EventSystem;
    ListSlot guiSlot_;
};

}  // namespace engine
