#pragma once
// Rich-text markup of text elements: <color=#RRGGBB> … </color> (also #RGB, #RRGGBBAA and colour
// names), <b>, <i>, <size=N> and <br>. Tags nest; a tag that is not understood stays as text; a
// closing tag with nothing open is dropped.

#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A stretch of text drawn in one style.
struct TextRun {
    std::string text;
    glm::vec4 color{1};
    bool bold = false;
    bool italic = false;
    /// Font size of the run; 0 means the element's size.
    float size = 0;
    bool operator==(const TextRun&) const = default;
};

class RichText {
public:
    /// Splits `source` into runs; tag colours take the element's alpha times their own.
    static void Parse(std::string_view source, const glm::vec4& baseColor, std::vector<TextRun>& out);
    /// The text with every understood tag removed (what the reader sees).
    static std::string Strip(std::string_view source);
    /// "#RGB", "#RRGGBB", "#RRGGBBAA" or a name ("red", "white", ...).
    static bool ParseColor(std::string_view text, glm::vec4& out);
};

}  // namespace engine
