#pragma once
// Platform facts the game reads and sets: screen size, target frame rate, device language, quitting,
// where the game's files are.

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

namespace engine {

class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    /// Asks for a resolution; the platform applies it (a window resizes, headless just records it).
    static void SetResolution(int width, int height, bool fullScreen = false) {
        width_ = width;
        height_ = height;
        fullScreen_ = fullScreen;
    }
    static bool FullScreen() { return fullScreen_; }

private:
    static inline int width_ = 1280, height_ = 720;
    static inline bool fullScreen_ = false;
};

class Application {
public:
    enum class Language { Korean, English, Japanese, Other };

    static int TargetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    /// The device language: the locale the game starts under, unless the platform or the
    /// --language flag says otherwise.
    static Language SystemLanguage() { return language_; }
    static void SetSystemLanguage(Language language) { language_ = language; }
    /// Reads a locale or flag value: "ko", "ko_KR.UTF-8", "ko-KR", "Korean", "en", "ja", ...; any
    /// other language code gives Other. False (out unchanged) when the text names no language.
    static bool ParseLanguage(std::string_view name, Language& out) {
        std::string code;
        for (char c : name) {
            if (c == '_' || c == '-' || c == '.' || c == '@') break;
            if (!std::isalpha(static_cast<unsigned char>(c))) return false;
            code += char(std::tolower(static_cast<unsigned char>(c)));
        }
        if (code == "ko" || code == "kor" || code == "korean") out = Language::Korean;
        else if (code == "en" || code == "eng" || code == "english") out = Language::English;
        else if (code == "ja" || code == "jpn" || code == "japanese") out = Language::Japanese;
        else if (code.size() == 2 || code.size() == 3) out = Language::Other;
        else return false;
        return true;
    }
    /// The language of the environment's locale (LC_ALL, LC_MESSAGES, LANG, the first one set);
    /// English when none names one. The windowed platform asks SDL instead.
    static Language LanguageFromEnvironment() {
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(var);
            if (!value || !*value) continue;
            Language language;
            if (std::string_view(value) != "C" && std::string_view(value) != "POSIX" && ParseLanguage(value, language))
                return language;
            break;
        }
        return Language::English;
    }
    /// Ends the frame loop after the current frame.
    static void Quit() { quitRequested_ = true; }
    static bool QuitRequested() { return quitRequested_; }
    static void ResetQuit() { quitRequested_ = false; }
    /// Where the game keeps its save store and logs (XDG data home unless overridden).
    static const std::string& DataPath() { return dataPath_; }
    static void SetDataPath(std::string path) { dataPath_ = std::move(path); }
    /// The folder of the game's content (scenes, scenarios, controllers), found at run time by the
    /// executable; empty, the default, means the working folder.
    static const std::string& ContentFolder() { return contentFolder_; }
    static void SetContentFolder(std::string folder) { contentFolder_ = std::move(folder); }
    /// `path` under the content folder; an absolute path as it is.
    static std::string ContentPath(std::string_view path) {
        if ((!path.empty() && path[0] == '/') || contentFolder_.empty()) return std::string(path);
        return contentFolder_ + (contentFolder_.back() == '/' ? "" : "/") + std::string(path);
    }

private:
    static inline int targetFrameRate_ = 60;
    static inline Language language_ = LanguageFromEnvironment();
    static inline bool quitRequested_ = false;
    static inline std::string dataPath_;
    static inline std::string contentFolder_;
};

}  // namespace engine
