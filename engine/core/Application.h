#pragma once
// Platform facts the game reads and sets: screen size, target frame rate, device language, quitting.

#include <string>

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
    /// The device language, from the platform or the --language flag.
    static Language SystemLanguage() { return language_; }
    static void SetSystemLanguage(Language language) { language_ = language; }
    /// Ends the frame loop after the current frame.
    static void Quit() { quitRequested_ = true; }
    static bool QuitRequested() { return quitRequested_; }
    static void ResetQuit() { quitRequested_ = false; }
    /// Where the game keeps its save store and logs (XDG data home unless overridden).
    static const std::string& DataPath() { return dataPath_; }
    static void SetDataPath(std::string path) { dataPath_ = std::move(path); }

private:
    static inline int targetFrameRate_ = 60;
    static inline Language language_ = Language::English;
    static inline bool quitRequested_ = false;
    static inline std::string dataPath_;
};

}  // namespace engine
