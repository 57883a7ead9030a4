/*
 * Offers mostly static helpers that turn positions into headings and circle points, format small
 * strings and defer work. The geometry functions keep no state. The wait caches outlive any scene,
 * so a wait can be had with no Util present, while DelayedCall needs a live Util, because its
 * routine runs on the object that Awake claimed and OnDestroy released.
 */
#include "game/combat/Util.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <ctime>
#include <unordered_map>

namespace game::Qiro {

namespace {
constexpr float kRadToDeg = 57.29578f;

// One cache per clock for the whole run, made at the first request and never destroyed: a routine
// may hold a wait until the process ends, and a wait is the same object whichever Util is in the
// scene, or whether there is one at all. Map nodes never move, so handed-out references stay valid.
template <class Wait>
const Wait& CachedWait(float second) {
    static auto& cache = *new std::unordered_map<float, Wait>();
    // An existing entry is left untouched, so callers asking for the same float share one object.
    // Keys match by exact value: 0.5f is found again, but a delay computed slightly differently
    // gets its own entry, which stays for the run.
    return cache.try_emplace(second, Wait{second}).first->second;
}
}  // namespace

void Util::Awake() {
    instance.Claim(this, Rival::Stays);
}

void Util::OnDestroy() { instance.Release(this); }

// The points are offsets about the origin, so a caller must add the centre itself. With amount 4
// and radius 2 they are (0,0,2), (2,0,0), (0,0,-2) and (-2,0,0), up to rounding. An amount of zero
// or less skips the loop and its division, and gives an empty list.
std::vector<glm::vec3> Util::GetCirclePositionAroundPlayer3D(int amount, float radius) {
    std::vector<glm::vec3> points;
    for (int i = 0; i < amount; ++i) {
        float angle = float(2 * i) * 3.1415927f / float(amount);
        points.emplace_back(std::sin(angle) * radius, 0.0f, std::cos(angle) * radius);
    }
    return points;
}

float Util::GetYAxisRotation3D(const engine::GameObject& target, const engine::GameObject& origin) {
    return GetYAxisRotation3D(target.transform.Position(), origin.transform.Position());
}

float Util::GetYAxisRotation3D(const glm::vec3& target, const glm::vec3& origin) {
    glm::vec3 d = target - origin;
    // Points directly above one another have no heading, so 0 stands for that case.
    if (d.x == 0 && d.z == 0) return 0;
    // Passing x before z puts zero on +Z instead of +X. A target straight towards -X gives -90,
    // which the next line turns into 270.
    float heading = std::atan2(d.x, d.z) * kRadToDeg;
    return heading < 0 ? heading + 360.0f : heading;
}

float Util::GetAngle(const glm::vec3& vStart, const glm::vec3& vEnd) {
    glm::vec3 d = vEnd - vStart;
    return std::atan2(d.y, d.x) * kRadToDeg;
}

float Util::GetAngleFromDirection2D(const glm::vec2& dir) {
    float a = std::atan2(dir.y, dir.x) * kRadToDeg;
    // Straight down, (0, -1), comes out of atan2 as -90 and is returned as 270.
    return a < 0 ? a + 360.0f : a;
}

std::vector<glm::vec2> Util::GetRandomCirclePosition2D(float radius, int amount) {
    std::vector<glm::vec2> points;
    // Guards the integer division below against a zero amount.
    if (amount <= 0) return points;
    // The division drops the remainder, which widens the gap between the last point and the first:
    // 7 points stand 51 degrees apart, and the closing gap is 54.
    int step = 360 / amount;
    int offset = engine::Random::Range(0, 360);  // where the first point falls is random
    for (int i = 0; i < amount; ++i) {
        float a = float(offset + i * step) / kRadToDeg;
        points.emplace_back(std::cos(a) * radius, std::sin(a) * radius);
    }
    return points;
}

std::string Util::GetGUID(int length) {
    if (length < 0 || length > 36) {
        engine::Log::Warning("util", "GUID length " + std::to_string(length) + " is outside 0..36");
        // Clamped before the cast to size_t, where a negative length would become a huge count and
        // return the whole GUID instead of an empty string.
        length = length < 0 ? 0 : 36;
    }
    return engine::Random::Guid().substr(0, size_t(length));
}

std::string Util::GetToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Two digits and the terminating zero, which is all that %d writes.
    char day[3];
    std::strftime(day, sizeof day, "%d", &local);
    return day;
}

const engine::WaitForSeconds& Util::GetWaitForSeconds(float second) { return CachedWait<engine::WaitForSeconds>(second); }

const engine::WaitForRealSeconds& Util::GetWaitForRealTimeSeconds(float second) {
    return CachedWait<engine::WaitForRealSeconds>(second);
}

void Util::DelayedCall(float delay, std::function<void()> action) {
    Util* util = instance.Get();
    if (!util) {
        engine::Log::Error("util", "DelayedCall needs a Util object in the scene");
        return;
    }
    // The lambda captures nothing and takes its values as parameters, because a coroutine keeps
    // its parameters in its own frame, whereas captures would be lost with the lambda object when
    // this function returns.
    auto routine = [](float delay, std::function<void()> action) -> engine::Routine {
        co_await GetWaitForSeconds(delay);
        action();
    };
    util->StartRoutine(routine(delay, std::move(action)));
}

// Seconds come first: 125 gives {5, 2}.
std::vector<int> Util::ConvertSecontToSecMin(int sec) const { return {sec % 60, sec / 60}; }

}  // namespace game::Qiro
