#pragma once
// The game's progress and settings while it runs, and the save record they are written to and read
// back from under "data": ammunition, stage, hearts, run totals, hint flags, ranking name, player id.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/SceneInstance.h"
#include "game/Signal.h"
#include "game/progression/RoundsBar.h"
#include "game/progression/TutorialScreen.h"

#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Light;
class Outline;
class ToggleSwitch;
}  // namespace engine

namespace game {

class SaveManager : public engine::Component {
public:
    enum class Language { Korea = 0, English = 1, Japan = 2 };

    /// Reads empty once the manager is destroyed, so a reloaded game scene can register its own.
    static inline SceneInstance<SaveManager> instance{"SaveManager"};
    /// Raised at the end of every Load: the settings above put their own choices back over the record's.
    static inline Signal<> loaded;

    /// The save record's entries, in the order they are written.
    static constexpr std::array<std::string_view, 17> kRecordEntries = {
        "bullets", "zoom", "stage", "hp", "totalPlayTime", "totalHeadshot", "playTimerecord",
        "headshotRecord", "complete", "promotionCode", "touchUp", "showEnemyTargetIcon", "shaodwOn",
        "firstGet", "id", "nickName", "completeTutorial"};
    static constexpr int kMaxHearts = 10;
    static constexpr int kHandGunMagazine = 6;

    /// `total` + `amount` for a count the record keeps (rounds, run totals, seconds): a sum past the
    /// largest int stops there instead of wrapping round to a negative count.
    static int ClampedSum(int total, int amount) {
        const long long sum = static_cast<long long>(total) + amount;
        return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
               : sum < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                       : static_cast<int>(sum);
    }

    Language language = Language::English;
    int systemLanguage = 0;
    std::string korFont;
    std::string korFontMaterial;
    /// The weapon bar (WeaponSelectParent).
    engine::Handle<RoundsBar> weaponSelectParent;
    std::array<engine::Handle<engine::GameObject>, 2> maps;
    engine::Handle<engine::GameObject> mainlight;
    std::array<int, 5> bullets{kHandGunMagazine, 0, 0, 0, 0};
    float zoom = -8;
    int stage = 0;
    int hp = 5;
    int totalPlayTime = 0;
    int totalHeadshot = 0;
    int playTimerecord = 0;
    int headshotRecord = 0;
    bool complete = false;
    bool promotionCode = false;
    bool touchUp = false;
    bool showEnemyTargetIcon = false;
    bool shaodwOn = true;
    bool firstGet = false;
    std::string id;
    std::string nickName;
    std::array<engine::Handle<engine::GameObject>, 2> explodables;
    int timer = 0;
    engine::Handle<engine::GameObject> canvas;
    engine::Handle<engine::GameObject> audiomanager;
    engine::Handle<engine::GameObject> tutorialCanvas;
    bool completeTutorial = false;
    /// The tutorial (Tutorial).
    engine::Handle<TutorialScreen> tutorial;
    engine::Handle<engine::Outline> tutorialOutline;
    engine::Handle<engine::GameObject> intro;
    engine::Handle<engine::GameObject> fadecanvas;
    engine::Handle<engine::GameObject> player;
    engine::Handle<engine::GameObject> meshCombine1;
    engine::Handle<engine::GameObject> meshCombine2;
    engine::Handle<engine::GameObject> yourRanking;
    engine::Handle<engine::Light> lightComponent;
    engine::Handle<engine::ToggleSwitch> toggle;

    /// Where a stage is fought: which of `maps` shows, the light's turn (LightOn) and the city
    /// (ChangeCity); and whether the next stage, in another area, is reached through a fade rather
    /// than a run.
    struct StageWorld {
        int map = 0;
        int light = 0;
        int city = 0;
        bool fadeToNext = false;
        /// Fought from a fixed view: the aim camera at its nearest and no zoom icon.
        bool fixedAim = false;
        static void Fields(engine::FieldTable<StageWorld>& t) {
            t.Add("map", &StageWorld::map).Add("light", &StageWorld::light).Add("city", &StageWorld::city).Add("fadeToNext", &StageWorld::fadeToNext)
                .Add("fixedAim", &StageWorld::fixedAim);
        }
    };
    /// One entry per stage, in play order: the game scene fills it from its stage files, so their
    /// number is the stage count.
    std::vector<StageWorld> stageWorlds;

    int StageCount() const { return int(stageWorlds.size()); }
    /// The first stage fought outside the first city (the stage count when there is none).
    int SecondCityFirstStage() const;
    /// The world of `stage`; the nearest stage's for one outside the list, the first city's with none.
    StageWorld WorldOf(int stage) const;

    /// Fixes the screen and frame rate, takes `instance` (or destroys this copy's object), reads the
    /// device language.
    void Awake() override;
    void OnDestroy() override;

    /// Writes the save record under "data", replacing the previous one; a failed write is logged by
    /// the store, leaves the previous record and is told once under "save" until a save succeeds. After a load that could not read the store, nothing
    /// is written while the store may still hold a record (see Load).
    void Save();
    /// Reads the save record (or sets the first-run values when there is none or the store set a
    /// damaged one aside) and brings the scenery, the hearts, the zoom, the weapon bar, the ranking
    /// display and the shadow switch in line. A store that cannot be read (locked, no permission)
    /// also gives the first-run values, but its record is kept: saves wait until a load reads it or
    /// the store is found without one.
    void Load();

    /// Starts play from the title: the record, the world of the stored stage, the timer, the player.
    void ClickStartButton();
    /// Counts the seconds of the current stage on game time, forever; started by name.
    engine::Routine StartTimer();
    /// Map, light and city set of the current stage, and the navigation mesh built for them.
    void LoadAstarGraph();
    void ChangeCity(int cityNum);
    void LightOn(int number);
    void StartTutorial();
    void CompleteTutorial();
    /// The final clear confirmed: the run's totals become the record, a fresh run is saved, scene 0.
    void Clear();
    /// Back to the title in the same scene; the finished run becomes the record and a new run at
    /// stage 0 is saved, so the next start (or the next launch) begins it.
    void ReturnToIntro();

    /// Sets the time scale.
    void SetTimescale(float t);
    /// The shadow switch's on and off actions.
    void ShodowOn();
    void ShodowOff();
    /// The aim camera's follow distance to -value and the zoom slider to value.
    void ChangeZoom(float value);
    /// Records the analytics event named `str`.
    void FirebaseEvent(const std::string& str);

    static void Fields(engine::FieldTable<SaveManager>& t);

private:
    /// The first-run values of the record's entries (the records and `promotionCode` stay as they are).
    void SetFirstRunValues();
    /// The run's totals become the records; a fresh run starts at stage 0 with its five hearts.
    void EndRun();
    /// The shadow mode of the main light, which is looked up once.
    void SetShadows(bool on);
    /// Flips the shadow switch when it does not show `shaodwOn`; its change action sets the light.
    void MatchShadowSwitch();
    void RefreshWeaponButton(int weapon);

    /// Set when the last load could not read the store: its record must not be replaced.
    bool storeUnread_ = false;
    bool toldSaveHeld_ = false;
    /// Set once a failed save is told, cleared by the next save that goes through.
    bool toldSaveFailed_ = false;
};

}  // namespace game
