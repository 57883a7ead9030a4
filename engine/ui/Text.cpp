/*
 * Caches the runs parsed from the string. PlainText reads them through Runs, so it shares that
 * parse, and the returned reference shows new contents after the next one.
 */
#include "engine/ui/Text.h"

namespace engine {

const std::vector<TextRun>& Text::Runs() const {
    // parsed_ covers the first call, when the compared copies still hold their defaults.
    if (parsed_ && parsedText_ == text && parsedColor_ == color && parsedRich_ == richText) return runs_;
    parsed_ = true;
    parsedText_ = text;
    parsedColor_ = color;
    parsedRich_ = richText;
    if (richText) {
        RichText::Parse(text, color, runs_);
    } else {
        runs_.clear();
        if (!text.empty()) runs_.push_back({text, color});
    }
    return runs_;
}

std::string Text::PlainText() const {
    std::string out;
    for (const TextRun& r : Runs()) out += r.text;
    return out;
}

}  // namespace engine
