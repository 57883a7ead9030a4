/*
 * Turns marked-up text into a flat list of styled runs in one left-to-right pass. Characters
 * gather in a pending buffer, and a tag that changes the style first flushes that buffer, so text
 * keeps the style it was read under. Open colours and sizes are stacks whose top applies, while
 * bold and italic are nesting counters. Strip goes through the same pass and joins the runs' text,
 * so it agrees with Parse on which tags are understood.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <charconv>

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only `a` is folded, so `lower` must already be lower case. The cast keeps tolower defined for
// bytes above 127 where char is signed.
bool EqualsLower(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != lower[i]) return false;
    return true;
}

bool StartsLower(std::string_view a, std::string_view lowerPrefix) {
    return a.size() >= lowerPrefix.size() && EqualsLower(a.substr(0, lowerPrefix.size()), lowerPrefix);
}

// Removes one matching pair of quotes; the size check stops a lone quote from counting as both
// ends.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

struct NamedColor {
    const char* name;
    glm::vec4 color;
};
// Names must be lower case here, because the lookup folds only the text it is given.
const NamedColor kNamedColors[] = {
    {"red", {1, 0, 0, 1}},          {"green", {0, 1, 0, 1}},     {"blue", {0, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}},     {"yellow", {1, 1, 0, 1}},
    {"orange", {1, 0.5f, 0, 1}},    {"purple", {0.627f, 0, 0.627f, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
};

class Parser {
public:
    Parser(const glm::vec4& base, std::vector<TextRun>& out) : base_(base), out_(out) {}

    void Run(std::string_view s) {
        out_.clear();
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '<') {
                const size_t close = s.find('>', i + 1);
                if (close != std::string_view::npos && Tag(s.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            // An unclosed or unknown tag gives up just its '<' as text, and scanning resumes at
            // the next character. In "<<b>x" the first '<' stays as text and the <b> after it
            // still works.
            pending_ += s[i++];
        }
        Flush();
    }

private:
    // False tells Run to keep the tag as text, so values are checked before any flush or push.
    bool Tag(std::string_view tag) {
        if (StartsLower(tag, "color=")) {
            glm::vec4 c;
            if (!RichText::ParseColor(Unquote(tag.substr(6)), c)) return false;
            Flush();
            colors_.push_back(c);
            return true;
        }
        if (StartsLower(tag, "size=")) {
            std::string_view v = Unquote(tag.substr(5));
            float size = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
            // Whatever follows the number must be empty or "px": "12px" passes, "12em" does not.
            // Zero is refused because a run size of 0 stands for the element's own size.
            if (ec != std::errc() || size <= 0 || (end != v.data() + v.size() && !EqualsLower({end, size_t(v.data() + v.size() - end)}, "px")))
                return false;
            Flush();
            sizes_.push_back(size);
            return true;
        }
        if (EqualsLower(tag, "/color")) return Pop(colors_);
        if (EqualsLower(tag, "/size")) return Pop(sizes_);
        if (EqualsLower(tag, "b")) return Count(bold_, +1);
        if (EqualsLower(tag, "/b")) return Count(bold_, -1);
        if (EqualsLower(tag, "i")) return Count(italic_, +1);
        if (EqualsLower(tag, "/i")) return Count(italic_, -1);
        if (EqualsLower(tag, "br") || EqualsLower(tag, "br/")) {
            // A line break leaves the style alone, so no flush is needed.
            pending_ += '\n';
            return true;
        }
        return false;
    }

    template <class V>
    bool Pop(V& stack) {
        if (!stack.empty()) {
            // The pending text was written under the entry about to go, so it is flushed first.
            Flush();
            stack.pop_back();
        }
        return true;  // a stray closing tag is dropped
    }

    bool Count(int& counter, int step) {
        // A stray closing tag must not take the counter below zero: after "</b><b>x" the x would
        // otherwise count as depth 0 and lose its bold.
        if (counter + step < 0) return true;
        Flush();
        counter += step;
        return true;
    }

    // Empty text makes no run, and text in the same style as the last run joins it: "a<b></b>c"
    // yields the single run "ac".
    void Flush() {
        if (pending_.empty()) return;
        TextRun run;
        if (colors_.empty()) {
            run.color = base_;
        } else {
            run.color = colors_.back();
            // The alphas multiply, so fading the element fades its coloured text too: 0.5 in both
            // gives 0.25.
            run.color.a *= base_.a;
        }
        run.bold = bold_ > 0;
        run.italic = italic_ > 0;
        run.size = sizes_.empty() ? 0 : sizes_.back();
        if (!out_.empty() && out_.back().color == run.color && out_.back().bold == run.bold &&
            out_.back().italic == run.italic && out_.back().size == run.size) {
            out_.back().text += pending_;
        } else {
            run.text = pending_;
            out_.push_back(std::move(run));
        }
        pending_.clear();
    }

    glm::vec4 base_;
    std::vector<TextRun>& out_;
    std::vector<glm::vec4> colors_;
    std::vector<float> sizes_;
    int bold_ = 0, italic_ = 0;
    std::string pending_;
};

}  // namespace

// `out` is written only on success, so a caller's default survives a failed parse.
bool RichText::ParseColor(std::string_view text, glm::vec4& out) {
    if (!text.empty() && text[0] == '#') {
        std::string_view hex = text.substr(1);
        int digits[8];
        // Stops at eight digits to stay inside the array; longer strings are turned down by the
        // length checks below.
        for (size_t i = 0; i < hex.size() && i < 8; ++i)
            if ((digits[i] = HexDigit(hex[i])) < 0) return false;
        if (hex.size() == 3 || hex.size() == 4) {
            glm::vec4 c(1);
            // Times 17 doubles the digit: F becomes 255 and 8 becomes 136, the same as 88.
            for (size_t i = 0; i < hex.size(); ++i) c[int(i)] = float(digits[i] * 17) / 255.0f;
            out = c;
            return true;
        }
        if (hex.size() == 6 || hex.size() == 8) {
            glm::vec4 c(1);
            // Three pairs leave alpha at the 1 it was set to; a fourth pair replaces it.
            for (size_t i = 0; i < hex.size() / 2; ++i) c[int(i)] = float(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0f;
            out = c;
            return true;
        }
        return false;
    }
    for (const auto& named : kNamedColors)
        if (EqualsLower(text, named.name)) {
            out = named.color;
            return true;
        }
    return false;
}

void RichText::Parse(std::string_view source, const glm::vec4& baseColor, std::vector<TextRun>& out) {
    Parser(baseColor, out).Run(source);
}

std::string RichText::Strip(std::string_view source) {
    std::vector<TextRun> runs;
    Parse(source, glm::vec4(1), runs);
    std::string out;
    for (const auto& r : runs) out += r.text;
    return out;
}

}  // namespace engine
