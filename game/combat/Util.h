#pragma once
// Shared helpers: heading and circle geometry, cached waits for routines, a delayed call on game
// time, GUID prefixes, today's day and a seconds-to-minutes split.

#include "engine/core/Component.h"
#include "game/SceneInstance.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <string>
#include <vector>

namespace game::Qiro {

class Util : public engine::Component {
public:
    static inline SceneInstance<Util> instance{"Qiro.Util"};  // named as scene files name it

    void Awake() override;
    void OnDestroy() override;

    /// `amount` points on a circle of `radius` in the XZ plane, from +Z towards +X.
    static std::vector<glm::vec3> GetCirclePositionAroundPlayer3D(int amount, float radius);
    /// Heading from `origin` to `target` about the vertical axis, degrees 0..360 from +Z towards +X.
    static float GetYAxisRotation3D(const engine::GameObject& target, const engine::GameObject& origin);
    static float GetYAxisRotation3D(const glm::vec3& target, const glm::vec3& origin);
    /// atan2 of the XY difference in degrees, −180..180; Z is ignored.
    static float GetAngle(const glm::vec3& vStart, const glm::vec3& vEnd);
    /// Direction angle in degrees, 0..360.
    static float GetAngleFromDirection2D(const glm::vec2& dir);
    /// `amount` points at distance `radius`, an angular step of 360 / amount (whole degrees) apart.
    static std::vector<glm::vec2> GetRandomCirclePosition2D(float radius, int amount);
    /// The first `length` characters (0..36) of a new random GUID in its standard form.
    static std::string GetGUID(int length);
    /// Today's local day of the month, two digits.
    static std::string GetToday();
    /// Waits on the scaled game clock and on the real clock, one object per exact number of seconds.
    /// The objects live for the whole run, whichever Util comes and goes, so a routine may keep one
    /// and any number of routines may await it.
    static const engine::WaitForSeconds& GetWaitForSeconds(float second);
    static const engine::WaitForRealSeconds& GetWaitForRealTimeSeconds(float second);
    /// Calls `action` after `delay` seconds of game time, on a routine of the Util object.
    static void DelayedCall(float delay, std::function<void()> action);
    /// [sec mod 60, sec / 60].
    std::vector<int> ConvertSecontToSecMin(int sec) const;
};

}  // namespace game::Qiro
