/*
 * Drives one fade image from two sides: a slow dimming after idling and the quick fade of the
 * start button, each cancelling what is pending first. When the quick fade ends, or at once
 * without an image, StartPlay starts the record, picks tutorial or stage, and hides the title.
 */
#include "game/progression/Intro.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Outline.h"
#include "engine/ui/UiTweens.h"
#include "game/progression/SaveManager.h"
#include "game/services/AudioManager.h"

namespace game {

void Intro::OnEnable() {
    if (transform().ChildCount() > 0) transform().GetChild(0)->SetLocalPosition({0, 18, 0});
    // Back from play, the start's fade to black still covers the title.
    if (fade) {
        engine::Tween::Kill(fade.Get());
        fade->SetAlpha(0);
    }
    tween.Kill();
    engine::Handle<engine::Image> image = fade;
    tween = engine::Tween::DelayedCall(kIdleSeconds, [image] {
                if (image) engine::UiTweens::Fade(*image, 1, kDimSeconds);
            }).SetTarget(this);
}

void Intro::OnStartButton() {
    tween.Kill();
    if (!fade) {
        StartPlay();
        return;
    }
    // The member tween holds only the idle wait; a dimming already under way runs on the image and
    // needs its own kill.
    engine::Tween::Kill(fade.Get());
    engine::Handle<Intro> self(this);
    engine::UiTweens::Fade(*fade, 1, kStartFadeSeconds).OnComplete([self] {
        if (self) self->StartPlay();
    });
}

void Intro::StartPlay() {
    SaveManager* save = SaveManager::instance.Get();
    if (save) {
        // This loads the record, so completeTutorial and stage are read only after it.
        save->ClickStartButton();
        if (save->completeTutorial) {
            if (save->tutorialOutline) save->tutorialOutline->SetEnabled(false);
            stagePlayStarted.Raise(save->stage);
        } else {
            save->StartTutorial();
        }
    }
    if (const AudioManager* audio = AudioManager::instance.Get(); audio && audio->sound) audio->sound->Play();
    gameObject().SetActive(false);
}

}  // namespace game
