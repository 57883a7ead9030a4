/*
 * Rewrites the tutorial's line and toggles its pictures as aiming signals arrive. The listeners
 * are registered once, during static initialisation, and look the screen up through the save
 * manager at each signal, so no tutorial object has to subscribe. Each step sets a line worded for
 * the right hand, which FitHand then adapts to the chosen layout.
 */
#include "game/ui/Tutorial.h"

#include "game/combat/TargetCheck.h"
#include "game/player/PlayerEvents.h"
#include "game/progression/SaveManager.h"

#include <string_view>

namespace game {

namespace {

struct Line {
    const char* korean;
    const char* english;
};

constexpr Line kTouchDown{"조준 : <color=#FF0000>타겟</color>으로 화면을 드래그 해 보세요.", "Drag to the <color=#FF0000>Target</color>"};
constexpr Line kTouchUp{"사격 : 오른쪽 아래 액션 아이콘을 터치한 후 드래그 해 보세요.", "Touch the lower right icon and drag"};
constexpr Line kLockTarget{"타겟이 조준되면 조준대의 색깔이 <color=#FF0000>빨간색</color>이 됩니다.\n터치를 때서 총알을 발사하세요.",
                           "On the target, aiming point color is changed to <color=#FF0000>red</color>.\nTouch Up to shoot"};

/// The corner of the action icon as the lines name it, right-handed then left-handed.
constexpr std::pair<std::string_view, std::string_view> kCorners[] = {{"lower right", "lower left"},
                                                                       {"오른쪽 아래", "왼쪽 아래"}};

/// The tutorial's screen, while the tutorial is still to be done.
TutorialScreen* PendingTutorial() {
    const SaveManager* save = SaveManager::instance.Get();
    return save && !save->completeTutorial ? save->tutorial.Get() : nullptr;
}

// What the folders below tell the tutorial.
[[maybe_unused]] const bool kListening =
    TargetCheck::tutorialTargetAimed.Listen([] {
        if (const SaveManager* save = SaveManager::instance.Get())
            if (TutorialScreen* tutorial = save->tutorial.Get()) tutorial->LockTarget();
    }) &&
    PlayerEvents::touchDown.Listen([] {
        // Once completeTutorial is set no screen is found here, so later touches leave the line
        // and pictures alone.
        if (TutorialScreen* tutorial = PendingTutorial()) tutorial->TouchDown();
    }) &&
    PlayerEvents::touchUp.Listen([] {
        if (TutorialScreen* tutorial = PendingTutorial()) tutorial->TouchUp();
    });

}  // namespace

Tutorial::~Tutorial() = default;

void Tutorial::Say(const char* korean, const char* english) {
    engine::Text* t = text.Get();
    if (!t) return;
    const SaveManager* save = SaveManager::instance.Get();
    t->text = save && save->language == SaveManager::Language::Korea ? korean : english;
    // The new line names the right-handed corner, so the remembered hand has to be applied again
    // after each change.
    FitHand(leftHanded_);
}

void Tutorial::FitHand(bool leftHanded) {
    // Stored before the text is checked, so the choice also holds for lines set later.
    leftHanded_ = leftHanded;
    engine::Text* t = text.Get();
    if (!t) return;
    std::string line = t->text;
    // Both languages' pairs are tried, and a line that names no corner stays as it is. For the
    // left hand, "lower right" becomes "lower left"; a second call finds no "lower right" and
    // changes nothing, so repeated calls do no harm.
    for (const auto& [right, left] : kCorners) {
        const std::string_view from = leftHanded ? right : left, to = leftHanded ? left : right;
        // The two names can differ in length, as the Korean pair does, so the span replaced is
        // measured by the old name.
        if (const size_t at = line.find(from); at != std::string::npos) line.replace(at, from.size(), to);
    }
    if (line != t->text) t->SetText(line);
}

void Tutorial::ShowImages(bool shown) {
    for (const engine::Handle<engine::Image>& image : images)
        if (engine::Image* i = image.Get()) i->SetEnabled(shown);
}

void Tutorial::TouchDown() {
    ShowImages(false);
    Say(kTouchDown.korean, kTouchDown.english);
}

void Tutorial::TouchUp() {
    ShowImages(true);
    Say(kTouchUp.korean, kTouchUp.english);
}

void Tutorial::LockTarget() { Say(kLockTarget.korean, kLockTarget.english); }

}  // namespace game
