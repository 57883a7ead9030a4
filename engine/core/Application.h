#pragma once
// Platform facts the game reads and sets: screen size, target frame rate, device language, quitting,
// where the game's files are. Each engine keeps its own copy; see internal/RunState.h.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

namespace engine {

/// The screen's settings: each engine has its own (see internal/RunState.h); the process defaults serve code
/// that runs while no engine exists, and are what a new engine starts from.
struct ScreenState {
    int width = 1280, height = 720;  // the resolution asked for
    bool fullScreen = false;
    int surfaceWidth = 0, surfaceHeight = 0;  // what the platform draws into; 0 with none (headless)
    float safeLeft = 0, safeBottom = 0, safeRight = 0, safeTop = 0;  // pixels the safe area leaves out
};

/// A rectangle of the screen in pixels from the lower-left corner.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class Screen {
public:
    /// The size of the picture in pixels: the platform's drawing surface (a window's drawable) when
    /// there is one, otherwise the resolution last asked for.
    static int Width() { return state_->surfaceWidth > 0 ? state_->surfaceWidth : state_->width; }
    static int Height() { return state_->surfaceHeight > 0 ? state_->surfaceHeight : state_->height; }
    /// Asks for a resolution. Headless the screen takes it; a window keeps the size the player gave
    /// it, and the screen stays the window's drawable size.
    static void SetResolution(int width, int height, bool fullScreen = false) {
        state_->width = width, state_->height = height, state_->fullScreen = fullScreen;
    }
    static bool FullScreen() { return state_->fullScreen; }
    /// The platform's drawing surface: while one is set (a size above 0), the screen is its size
    /// whatever resolution the game asks for. 0 × 0 removes it.
    static void SetSurface(int width, int height) {
        state_->surfaceWidth = width > 0 && height > 0 ? width : 0;
        state_->surfaceHeight = width > 0 && height > 0 ? height : 0;
    }
    /// The part of the screen no notch, rounded corner or system bar covers: the whole screen unless
    /// the platform sets insets. Controls anchor to it.
    static ScreenRect SafeArea() {
        const float w = float(Width()), h = float(Height());
        const ScreenState& s = *state_;
        const float left = std::clamp(s.safeLeft, 0.0f, w), bottom = std::clamp(s.safeBottom, 0.0f, h);
        return {left, bottom, std::max(0.0f, w - left - std::max(0.0f, s.safeRight)),
                std::max(0.0f, h - bottom - std::max(0.0f, s.safeTop))};
    }
    /// The pixels the safe area leaves out at each edge (negative values count as 0).
    static void SetSafeInsets(float left, float bottom, float right, float top) {
        state_->safeLeft = std::max(0.0f, left), state_->safeBottom = std::max(0.0f, bottom);
        state_->safeRight = std::max(0.0f, right), state_->safeTop = std::max(0.0f, top);
    }

private:
    friend struct RunState;
    static constinit inline ScreenState defaults_{};
    static constinit inline ScreenState* state_ = &defaults_;
};

struct ApplicationState;

class Application {
public:
    enum class Language { Korean, English, Japanese, Other };

    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// The device language: the locale the game starts under, unless the platform or the
    /// --language flag says otherwise.
    static Language SystemLanguage();
    static void SetSystemLanguage(Language language);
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
    /// Ends the frame loop after the current frame. A request belongs to the running engine: the
    /// next engine starts without one.
    static void Quit();
    static bool QuitRequested();
    /// The game cannot go on (a scene it needs did not load), and why. The platform tells: a run with
    /// no one watching ends after this frame, a window keeps showing what the game put up until it
    /// is closed, and either way the process exits non-zero. The first reason stays; a request
    /// belongs to the running engine like a quit.
    static void Fail(std::string reason);
    /// Empty while the game can go on.
    static const std::string& Failure();
    /// Where the game keeps its save store and logs (XDG data home unless overridden).
    static const std::string& DataPath();
    static void SetDataPath(std::string path);
    /// The folder of the game's content (scenes, scenarios, controllers), found at run time by the
    /// executable; empty, the default, means the working folder.
    static const std::string& ContentFolder();
    static void SetContentFolder(std::string folder);
    /// `path` under the content folder; an absolute path as it is.
    static std::string ContentPath(std::string_view path);

private:
    friend struct RunState;
    static ApplicationState& Defaults();
    static ApplicationState& Current() { return state_ ? *state_ : Defaults(); }
    static inline ApplicationState* state_ = nullptr;  // null: the defaults
};

/// The application's settings and quit request, per engine like ScreenState.
struct ApplicationState {
    int targetFrameRate = 60;
    Application::Language language = Application::Language::English;
    std::string dataPath;
    std::string contentFolder;
    bool quitRequested = false;
    std::string failure;
};

inline ApplicationState& Application::Defaults() {
    static ApplicationState defaults = [] {
        ApplicationState s;
        s.language = LanguageFromEnvironment();
        return s;
    }();
    return defaults;
}
inline int Application::TargetFrameRate() { return Current().targetFrameRate; }
inline void Application::SetTargetFrameRate(int fps) { Current().targetFrameRate = fps; }
inline Application::Language Application::SystemLanguage() { return Current().language; }
inline void Application::SetSystemLanguage(Language language) { Current().language = language; }
inline void Application::Quit() { Current().quitRequested = true; }
inline bool Application::QuitRequested() { return Current().quitRequested; }
inline void Application::Fail(std::string reason) {
    if (Current().failure.empty()) Current().failure = reason.empty() ? "the game cannot go on" : std::move(reason);
}
inline const std::string& Application::Failure() { return Current().failure; }
inline const std::string& Application::DataPath() { return Current().dataPath; }
inline void Application::SetDataPath(std::string path) { Current().dataPath = std::move(path); }
inline const std::string& Application::ContentFolder() { return Current().contentFolder; }
inline void Application::SetContentFolder(std::string folder) { Current().contentFolder = std::move(folder); }
inline std::string Application::ContentPath(std::string_view path) {
    const std::string& folder = Current().contentFolder;
    if ((!path.empty() && path[0] == '/') || folder.empty()) return std::string(path);
    return folder + (folder.back() == '/' ? "" : "/") + std::string(path);
}

}  // namespace engine
