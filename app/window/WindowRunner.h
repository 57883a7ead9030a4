#pragma once
// The game in a window (SDL2, OpenGL ES 3.0) or rendered offscreen into a PNG: the headless
// runner's loop (same options, scenario and dumps) with a window pacing the frames and the
// renderer in the engine's system list.

#include "app/runner/HeadlessRunner.h"

#include <chrono>

namespace app {

/// Adds the renderer to the systems every engine is made with. Call it before the first engine
/// exists, and only on the paths that draw: a headless run must not have it.
void AddRenderer();

/// Opens a window of options.width × options.height and plays until it is closed (or the frame,
/// time or scenario limits end the run). Real frame times, capped at kMaxWindowFrameTime; a
/// minimised window stops the game's clock and its sound. False in `result` with an error when no
/// window can be opened: the caller may fall back to a headless run.
RunResult RunWindowed(const RunOptions& options, std::chrono::steady_clock::time_point processStart);

/// Renders options.frames frames (60 when unset) at the fixed frame time with SDL's offscreen
/// driver and writes the last one to options.screenshotFile.
RunResult RunScreenshot(const RunOptions& options);

/// The longest real frame time a windowed frame may step: a hitch (a dragged window, a debugger)
/// does not turn into a leap of the game's clock.
inline constexpr float kMaxWindowFrameTime = 0.1f;

}  // namespace app
