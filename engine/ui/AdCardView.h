#pragma once
// The card of the local ad provider (engine/services/LocalAdProvider.h), as a player sees it: while
// an ad shows, a screen-space canvas above every other shades the game and takes every pointer, and
// holds a panel with the ad's kind, a stand-in picture, a progress bar, a countdown and the skip
// control, which skips the ad once the provider allows it.
//
// Made of the interface's own elements, so it is drawn and hit-tested like the rest and a headless
// run has it too (a scenario taps the skip control like any button). Built at the end of the frame
// the first ad starts in, kept up to date at the end of every frame, hidden when the ad ends; it
// lives in the persistent scene, so a scene load does not take it away. Parts, by path:
//   /AdCard                        canvas, sorting order kSortingOrder
//   /AdCard/Shade                  the full-screen shade over the game
//   /AdCard/Panel                  the card, fitted to the screen
//   /AdCard/Panel/Title            "Rewarded video" or "Advertisement"
//   /AdCard/Panel/Progress/Fill    the part of the ad played
//   /AdCard/Panel/Countdown        "Reward in N s" or "Ends in N s"
//   /AdCard/Panel/Skip             the skip button; its label reads "Skip in N", then "Skip"

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Image;
class Text;

class AdCardView final : public EngineSystem {
public:
    static constexpr const char* kName = "AdCard";
    /// Above every canvas of the game.
    static constexpr int kSortingOrder = 30000;
    /// The panel's size in layout units (the card's canvas is 720 units high at any screen size).
    static constexpr float kPanelWidth = 880, kPanelHeight = 520;

    void OnPhase(FramePhase phase, float deltaSeconds) override;

private:
    void Build();
    void Refresh();

    Handle<GameObject> root_, panel_;
    Handle<Canvas> canvas_;
    Handle<Image> fill_, skipFace_;
    Handle<Text> title_, countdown_, skipLabel_, note_;
    Handle<Button> skip_;
    // What the texts show, so that they change only when it does.
    int shownKind_ = -1, shownSeconds_ = -1, shownSkip_ = -1;
};

}  // namespace engine
