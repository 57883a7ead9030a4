#pragma once
// The blender on the rendering camera: each frame, in the camera phase, it moves its object (and
// the Camera's field of view) to the live virtual camera. When the live camera changes it blends
// from the current view over the default blend time (0, or the Cut style, switches at once) on
// game time, or on real time while ignoreTimeScale is set. Camera impulses are added on top.

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"

namespace engine {

class CameraBrain : public Component {
public:
    struct Blend {
        enum class Style { Cut = 0, EaseInOut = 1, Linear = 2 };
        Style style = Style::EaseInOut;
        /// Seconds.
        float time = 2;
        static void Fields(FieldTable<Blend>& t) { t.Add("style", &Blend::style).Add("time", &Blend::time); }
    };

    Blend defaultBlend;
    bool ignoreTimeScale = false;

    static void Fields(FieldTable<CameraBrain>& t) {
        t.Add("defaultBlend", &CameraBrain::defaultBlend).Add("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
    }

    void OnEnable() override;
    void OnDisable() override;

    /// The virtual camera the view follows or blends to; null when none is live.
    VirtualCamera* ActiveVirtualCamera() const { return current_.Get(); }
    bool IsBlending() const { return blending_; }
    /// 0..1 through the current blend (1 when not blending).
    float BlendProgress() const;
    /// The view before impulses, as of the last camera phase.
    const CameraState& Output() const { return output_; }

    /// Runs the blender for one frame; CameraSystem calls it in the camera phase.
    void Step(VirtualCamera* live, float gameSeconds, float realSeconds);

private:
    friend class CameraSystem;
    ListSlot systemSlot_;
    Handle<VirtualCamera> current_;
    bool hasOutput_ = false;
    bool blending_ = false;
    CameraState from_, output_;
    float elapsed_ = 0, duration_ = 0;
};

}  // namespace engine
