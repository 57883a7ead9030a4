#pragma once
// A text element: the string (with rich-text tags when richText is on), its font and font
// material by asset name, size, colour and alignment. The renderer draws Runs().

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

#include <string>
#include <vector>

namespace engine {

class Text final : public Graphic {
public:
    enum class Alignment { UpperLeft, Upper, UpperRight, Left, Center, Right, LowerLeft, Lower, LowerRight };

    std::string text;
    std::string font = "NanumGothic";
    std::string fontMaterial;
    float fontSize = 36;
    bool richText = true;
    Alignment alignment = Alignment::Center;

    static void Fields(FieldTable<Text>& t) {
        GraphicFields(t);
        t.Add("text", &Text::text)
            .Add("font", &Text::font)
            .Add("fontMaterial", &Text::fontMaterial)
            .Add("fontSize", &Text::fontSize)
            .Add("richText", &Text::richText)
            .Add("alignment", &Text::alignment)
            .Method("SetText", &Text::SetText);
    }

    void SetText(const std::string& value) { text = value; }
    /// The text split into styled runs; tags are read only when richText is on. Parsed again
    /// only after the text, colour or flag changed.
    const std::vector<TextRun>& Runs() const;
    /// What the reader sees: the text without its tags.
    std::string PlainText() const;

private:
    mutable std::vector<TextRun> runs_;
    mutable std::string parsedText_;
    mutable glm::vec4 parsedColor_{-1};
    mutable bool parsedRich_ = false;
    mutable bool parsed_ = false;
};

}  // namespace engine
