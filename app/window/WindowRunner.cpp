/*
 * Runs the game with a surface to draw on: a live SDL window, or an offscreen one whose last frame
 * becomes a PNG. Both entry points register the renderer, open the window and pass RunGame a
 * FrameDriver that does what differs between them. The window driver measures real time as a frame
 * begins and presents and paces it as it ends, with last_ linking the two. The screenshot driver
 * leaves the frame time alone and reads the pixels back at the finish. In both, the window
 * outlives the run, because the renderer's GL objects need its context.
 */
#include "app/window/WindowRunner.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/SdlAlertPresenter.h"
#include "engine/platform/SdlAudioDevice.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/services/AlertDialog.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/UiGeometry.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

/// Paces a window's frames on real time and shows each one.
class WindowDriver final : public FrameDriver {
public:
    // The window is borrowed, so it has to outlive the driver; RunWindowed declares it first for
    // that.
    WindowDriver(engine::SdlWindow& window, Clock::time_point processStart, bool quiet, float renderScale)
        : window_(window), processStart_(processStart), quiet_(quiet), renderScale_(renderScale) {}

    // Needs a live engine, since the alert and audio systems are fetched from it. A missing sound
    // device does not fail the start.
    bool Started(std::string&) override {
        // Drawable pixels rather than window units, as the two differ on high-density displays.
        engine::Screen::SetSurface(window_.DrawableWidth(), window_.DrawableHeight());
        if (engine::Renderer* renderer = engine::Renderer::Find()) renderer->settings.renderScale = renderScale_;
        engine::Engine& engine = engine::Engine::Get();
        engine.GetSystem<engine::AlertDialog>().SetPresenter(std::make_unique<engine::SdlAlertPresenter>(window_.Handle()));
        audio_ = std::make_unique<engine::SdlAudioDevice>(engine.GetSystem<engine::AudioSystem>().SharedMixer());
        if (!audio_->Open()) audio_.reset();  // the mixer then runs on the frame loop, silently
        // Set last, so that loading and opening the device are not charged to the first frame.
        last_ = Clock::now();
        return true;
    }

    // Sets `seconds` to the real time since the previous frame began and ignores the frame time
    // passed in. Returning false ends the run.
    bool BeginFrame(float, float& seconds) override {
        window_.PumpEvents();
        if (window_.Minimised()) {
            // In the background the game's clock and its sound stand still.
            if (audio_) audio_->SetPaused(true);
            // Waits on events instead of spinning. Quit is tested here as well, or a window closed
            // while minimised would never leave the loop.
            while (window_.Minimised() && !engine::Application::QuitRequested()) {
                window_.WaitEvent(100);
                window_.PumpEvents();
            }
            if (audio_) audio_->SetPaused(false);
            // Drops the time spent minimised; otherwise the first frame back would step by the
            // full cap.
            last_ = Clock::now();
        }
        if (engine::Application::QuitRequested()) return false;
        const Clock::time_point now = Clock::now();
        // A 0.016 s frame passes unchanged, while a 0.5 s hitch steps 0.1 s and the rest is
        // dropped, not caught up later. The lower bound keeps the step above zero when two clock
        // readings coincide.
        seconds = std::clamp(std::chrono::duration<float>(now - last_).count(), 1e-4f, kMaxWindowFrameTime);
        last_ = now;
        return true;
    }

    // Presents first, so the times logged below include the swap.
    bool EndFrame(int64_t frame, std::string&) override {
        window_.Present();
        if (!quiet_) {
            const double s = std::chrono::duration<double>(Clock::now() - processStart_).count();
            if (frame == 1)
                std::fprintf(stderr, "firingline: first frame shown %.3f s after start (%s, %dx%d)\n", s,
                             window_.VideoDriver().c_str(), window_.DrawableWidth(), window_.DrawableHeight());
            // A scene that replaced the last one drew its first frame just now.
            engine::Scene& scene = engine::Engine::Get().ActiveScene();
            // Either difference counts as a new scene: the same object may carry another index,
            // and a new scene may reuse a freed address.
            if (&scene != shownScene_ || scene.BuildIndex() != shownIndex_) {
                shownScene_ = &scene;
                shownIndex_ = scene.BuildIndex();
                std::fprintf(stderr, "firingline: scene %d first shown %.3f s after start\n", shownIndex_, s);
            }
        }
        // Where vsync is missing (a virtual display), wait out the rest of the target frame time.
        const int fps = engine::Application::TargetFrameRate();
        if (fps > 0) {
            // Counted from the start of the frame, so work and any vsync wait use up the budget:
            // at 60 fps a 10 ms frame sleeps about 6.7 ms and a 20 ms frame not at all.
            const auto target = last_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            if (Clock::now() < target) std::this_thread::sleep_until(target);
        }
        return true;
    }

    // The device is released here because the driver itself lives on until after the window is
    // closed.
    bool Finished(std::string&) override {
        audio_.reset();
        return true;
    }

    bool UntilQuit() const override { return true; }
    bool RealTime() const override { return true; }
    bool ShowsFailure() const override { return true; }

private:
    engine::SdlWindow& window_;
    Clock::time_point processStart_;
    bool quiet_;
    float renderScale_;
    // Only compared, never dereferenced, so it may outlast the scene it points to.
    const engine::Scene* shownScene_ = nullptr;
    int shownIndex_ = -1;
    // When the current frame began: BeginFrame measures from it and EndFrame paces against it.
    Clock::time_point last_;
    // Null when no device could be opened, hence the tests before pausing.
    std::unique_ptr<engine::SdlAudioDevice> audio_;
};

/// Steps at the fixed frame time, finishes each frame as a swap would, and writes the last one.
class ScreenshotDriver final : public FrameDriver {
public:
    ScreenshotDriver(engine::SdlWindow& window, std::string path, float renderScale)
        : window_(window), path_(std::move(path)), renderScale_(renderScale) {}

    bool Started(std::string&) override {
        engine::Screen::SetSurface(window_.DrawableWidth(), window_.DrawableHeight());
        if (engine::Renderer* renderer = engine::Renderer::Find()) renderer->settings.renderScale = renderScale_;
        return true;
    }

    bool EndFrame(int64_t frame, std::string&) override {
        // No swap ends these frames, so nothing waits for the rasterizer: without this it queues
        // every frame's work (and its memory) until the final read-back.
        engine::Renderer::Finish();
        // Zero means that no frame has ended yet, which Finished reports as an error.
        drawn_ = frame;
        return true;
    }

    // Reads the last frame straight from the framebuffer, so it must run while the GL context is
    // still open.
    bool Finished(std::string& error) override {
        if (drawn_ == 0) {
            error = "no frame was drawn for the screenshot";
            return false;
        }
        engine::PngImage image;
        image.width = window_.DrawableWidth();
        image.height = window_.DrawableHeight();
        if (!engine::Renderer::ReadPixels(image.width, image.height, image.rgba)) {
            error = "the frame could not be read back";
            return false;
        }
        // Alpha is every fourth byte, at 3, 7, 11 and so on; blending can leave it below 255, and
        // the PNG would then show through.
        for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // the picture is opaque
        const engine::Status written = engine::WritePng(path_, image);
        if (!written) error = written.Message();
        return written.IsOk();
    }

    bool ShowsFailure() const override { return true; }

private:
    engine::SdlWindow& window_;
    std::string path_;
    float renderScale_;
    int64_t drawn_ = 0;
};

}  // namespace

void AddRenderer() {
    engine::Engine::AddSystem<engine::Renderer>({engine::FramePhase::Render});
    // The interface pass draws what the interface geometry builds, with the text facility's atlas.
    auto geometry = std::make_shared<engine::UiGeometry>();
    // The captured shared pointer keeps the geometry alive after this function returns.
    engine::Renderer::SetInterfaceBuilder([geometry](engine::Scene&, int width, int height, engine::UiDrawList& out) {
        geometry->Build(glm::vec2(float(width), float(height)), out);
    });
    // Asks the shared atlas on each call, so size and version are current even after glyphs were
    // added.
    engine::Renderer::SetGlyphAtlasSource([] {
        const engine::GlyphAtlas& atlas = engine::GlyphAtlas::Shared();
        return engine::Renderer::GlyphAtlas{atlas.Pixels(), atlas.Width(), atlas.Height(), uint32_t(atlas.Version())};
    });
}

RunResult RunWindowed(const RunOptions& options, Clock::time_point processStart) {
    AddRenderer();
    engine::SdlWindow window;
    engine::SdlWindow::Options windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    RunResult result;
    if (const engine::Status opened = window.Open(windowOptions); !opened) {
        result.ok = false;
        result.error = opened.Message();
        return result;
    }
    WindowDriver driver(window, processStart, options.quiet, options.renderScale);
    // The driver's answer replaces the empty result; only a failed open returns earlier, without
    // starting the game.
    result = RunGame(options, driver);  // the engine and its GL objects go before the context
    window.Close();
    return result;
}

RunResult RunScreenshot(const RunOptions& options) {
    AddRenderer();
    engine::SdlWindow window;
    engine::SdlWindow::Options windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.offscreen = true;
    // Nothing is swapped to a display, so there is no refresh to wait for.
    windowOptions.vsync = false;
    windowOptions.resizable = false;
    RunResult result;
    if (const engine::Status opened = window.Open(windowOptions); !opened) {
        result.ok = false;
        result.error = opened.Message();
        return result;
    }
    RunOptions run = options;
    // The default applies only when no frame count, time or scenario limits the run: with 2
    // seconds asked for, the frame count stays unset.
    if (run.frames < 0 && run.seconds < 0 && run.scenarioFile.empty()) run.frames = 60;
    ScreenshotDriver driver(window, options.screenshotFile, options.renderScale);
    result = RunGame(run, driver);
    window.Close();
    return result;
}

}  // namespace app
