#include "game/art/ArtSprites.h"

#include "engine/ui/SpriteLibrary.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace game {

namespace {

using glm::vec2;
using glm::vec4;
/// Signed distance in pixels from a point to a shape's edge, negative inside. Points are pixel
/// coordinates with y up (the library stores the bottom row first).
using Shape = std::function<float(vec2)>;

Shape Circle(vec2 c, float r) {
    return [=](vec2 p) { return glm::length(p - c) - r; };
}
/// A box of half size `h` with corners rounded by `r`.
Shape Box(vec2 c, vec2 h, float r = 0) {
    return [=](vec2 p) {
        const vec2 q = glm::abs(p - c) - h + r;
        return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
    };
}
/// A stroke of half width `r` from `a` to `b`.
Shape Segment(vec2 a, vec2 b, float r) {
    return [=](vec2 p) {
        const vec2 ab = b - a;
        const float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        return glm::length(p - a - ab * t) - r;
    };
}
/// A convex polygon, corners in either order; outside it the distance is to the nearest edge, so
/// a grown polygon has round corners.
Shape Polygon(std::vector<vec2> corners) {
    float area = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(corners.begin(), corners.end());
    return [corners](vec2 p) {
        float d = -1e9f;
        for (size_t i = 0; i < corners.size(); ++i) {
            const vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
            const vec2 out = glm::normalize(vec2(b.y - a.y, a.x - b.x));  // counter-clockwise: outward is to the right
            d = std::max(d, glm::dot(p - a, out));
        }
        if (d <= 0) return d;
        float nearest = 1e9f;
        for (size_t i = 0; i < corners.size(); ++i) {
            const vec2 a = corners[i], ab = corners[(i + 1) % corners.size()] - a;
            const float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            nearest = std::min(nearest, glm::length(p - a - ab * t));
        }
        return nearest;
    };
}
/// A stroke of half width `t` along the circle of radius `r` from angle a0 to a1 (radians, counter-clockwise).
Shape Arc(vec2 c, float r, float a0, float a1, float t) {
    return [=](vec2 p) {
        const vec2 d = p - c;
        float a = std::atan2(d.y, d.x);
        while (a < a0) a += glm::two_pi<float>();
        if (a <= a1) return std::abs(glm::length(d) - r) - t;
        const vec2 e0 = c + r * vec2(std::cos(a0), std::sin(a0)), e1 = c + r * vec2(std::cos(a1), std::sin(a1));
        return std::min(glm::length(p - e0), glm::length(p - e1)) - t;
    };
}
Shape Union(std::initializer_list<Shape> shapes) {
    std::vector<Shape> all(shapes);
    return [all](vec2 p) {
        float d = 1e9f;
        for (const Shape& s : all) d = std::min(d, s(p));
        return d;
    };
}
Shape Minus(Shape a, Shape b) {
    return [=](vec2 p) { return std::max(a(p), -b(p)); };
}
Shape Grow(Shape a, float by) {
    return [=](vec2 p) { return a(p) - by; };
}

const vec4 kOutline{0.06f, 0.06f, 0.08f, 0.85f};
const vec4 kWhite{1, 1, 1, 1};
const vec4 kSteel{0.82f, 0.84f, 0.88f, 1};

class Painter {
public:
    Painter(int width, int height) : w_(width), h_(height), px_(size_t(width * height), vec4(0)) {}

    /// Lays `color` over the picture where `shape` is, with the edge's coverage as alpha.
    Painter& Fill(const Shape& shape, const vec4& color) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const float cover = glm::clamp(0.5f - shape(vec2(float(x) + 0.5f, float(y) + 0.5f)), 0.0f, 1.0f);
                const float a = color.a * cover;
                if (a <= 0) continue;
                vec4& d = px_[size_t(y * w_ + x)];  // premultiplied
                d = vec4(vec3(color) * a, a) + d * (1 - a);
            }
        return *this;
    }
    /// The shape with a dark rim around it: how icons stay readable on any background.
    Painter& Icon(const Shape& shape, const vec4& color, float rim = 2.5f) { return Fill(Grow(shape, rim), kOutline).Fill(shape, color); }

    engine::Sprite Finish() const {
        engine::Sprite s{w_, h_, {}};
        s.rgba.reserve(px_.size() * 4);
        for (const vec4& p : px_) {
            const vec4 straight = p.a > 0 ? vec4(vec3(p) / p.a, p.a) : vec4(0);
            for (int c = 0; c < 4; ++c) s.rgba.push_back(uint8_t(std::lround(glm::clamp(straight[c], 0.0f, 1.0f) * 255)));
        }
        return s;
    }

private:
    using vec3 = glm::vec3;
    int w_, h_;
    std::vector<vec4> px_;
};

engine::Sprite Heart() {
    Painter p(64, 64);
    const Shape heart = Union({Circle({21.5f, 40}, 12.5f), Circle({42.5f, 40}, 12.5f), Polygon({{10.2f, 34.5f}, {53.8f, 34.5f}, {32, 9}})});
    p.Icon(heart, {0.9f, 0.13f, 0.2f, 1});
    p.Fill(Circle({21, 44}, 4.5f), {1, 1, 1, 0.55f});
    return p.Finish();
}

engine::Sprite HandGun() {
    Painter p(64, 64);
    p.Icon(Union({Box({33, 41}, {21, 6.5f}, 1.5f), Polygon({{15, 36}, {27, 36}, {23, 13}, {10, 15}}),
                  Minus(Box({31, 31}, {6, 5}, 3), Box({31, 32}, {3.5f, 3}, 1.5f))}),
           kSteel);
    p.Fill(Box({36, 44}, {15, 1.2f}), {0.45f, 0.46f, 0.5f, 1});  // slide groove
    return p.Finish();
}

engine::Sprite Shotgun() {
    Painter p(64, 64);
    p.Icon(Union({Polygon({{4, 24}, {18, 30}, {18, 38}, {4, 32}}), Box({24, 36}, {7, 5}, 1), Box({42, 40}, {16, 2}),
                  Box({45, 34}, {7, 3}, 1.5f), Segment({24, 31}, {21, 24}, 2.5f)}),
           {0.72f, 0.52f, 0.32f, 1});
    return p.Finish();
}

engine::Sprite M4() {
    Painter p(64, 64);
    p.Icon(Union({Box({9, 34}, {5, 5}, 1), Box({17, 36}, {4, 2}), Box({29, 36}, {9, 5}, 1), Polygon({{31, 31}, {38, 31}, {36, 17}, {30, 18}}),
                  Segment({23, 31}, {21, 23}, 2.5f), Box({46, 36}, {8, 3.5f}, 1), Box({56, 36}, {3.5f, 1.3f}), Box({29, 43.5f}, {6, 1.6f})}),
           kSteel);
    return p.Finish();
}

engine::Sprite Uzi() {
    Painter p(64, 64);
    p.Icon(Union({Box({33, 38}, {16, 7}, 2), Box({30, 23}, {4, 12}, 1.5f), Box({52, 37}, {4, 2}), Box({24, 47}, {2, 2})}), kSteel);
    return p.Finish();
}

engine::Sprite Bazooka() {
    Painter p(64, 64);
    p.Icon(Union({Segment({12, 36}, {52, 36}, 6), Box({55, 36}, {2.5f, 8}, 1), Box({9, 36}, {2.5f, 7.5f}, 1),
                  Box({26, 25}, {3, 6}, 1), Box({38, 26}, {3, 5}, 1), Box({22, 45}, {4, 3}, 1)}),
           {0.55f, 0.62f, 0.36f, 1});
    return p.Finish();
}

engine::Sprite Ammo() {
    Painter p(64, 64);
    for (float x : {18.0f, 32.0f, 46.0f}) {
        p.Icon(Union({Box({x, 26}, {5, 14}, 1), Polygon({{x - 5, 39}, {x + 5, 39}, {x + 3, 49}, {x, 53}, {x - 3, 49}})}), {0.92f, 0.72f, 0.3f, 1}, 2);
        p.Fill(Polygon({{x - 5, 39}, {x + 5, 39}, {x + 3, 49}, {x, 53}, {x - 3, 49}}), {0.8f, 0.45f, 0.25f, 1});
        p.Fill(Box({x, 14}, {5.6f, 1.5f}), {0.7f, 0.52f, 0.2f, 1});  // rim
    }
    return p.Finish();
}

engine::Sprite Aim() {
    Painter p(64, 64);
    const Shape cross = Union({Arc({32, 32}, 19, 0, glm::two_pi<float>(), 2), Segment({32, 6}, {32, 18}, 2), Segment({32, 46}, {32, 58}, 2),
                               Segment({6, 32}, {18, 32}, 2), Segment({46, 32}, {58, 32}, 2), Circle({32, 32}, 3)});
    p.Icon(cross, kWhite, 2);
    return p.Finish();
}

engine::Sprite Zoom() {
    Painter p(64, 64);
    p.Fill(Circle({26, 38}, 14), {0.6f, 0.8f, 1, 0.35f});
    p.Icon(Union({Arc({26, 38}, 15, 0, glm::two_pi<float>(), 3), Segment({37, 27}, {54, 10}, 4.5f)}), kWhite);
    p.Fill(Union({Segment({19, 38}, {33, 38}, 2), Segment({26, 31}, {26, 45}, 2)}), kWhite);
    return p.Finish();
}

engine::Sprite Reload() {
    Painter p(64, 64);
    const float pi = glm::pi<float>();
    const Shape arrows = Union({Arc({32, 32}, 19, 0.35f, pi - 0.35f, 3.2f), Arc({32, 32}, 19, pi + 0.35f, 2 * pi - 0.35f, 3.2f),
                                Polygon({{44, 25}, {58, 25}, {51, 36}}), Polygon({{6, 39}, {20, 39}, {13, 28}})});
    p.Icon(arrows, {0.98f, 0.85f, 0.25f, 1});
    return p.Finish();
}

engine::Sprite Enemy() {
    Painter p(64, 64);
    p.Icon(Union({Circle({32, 42}, 11), Minus(Box({32, 12}, {20, 12}, 9), Box({32, 0}, {30, 5}))}), {0.92f, 0.28f, 0.22f, 1});
    p.Fill(Box({32, 43}, {9, 2.2f}, 1), {0.1f, 0.08f, 0.08f, 1});  // a mask over the eyes
    return p.Finish();
}

engine::Sprite Warning() {
    Painter p(64, 64);
    p.Icon(Grow(Polygon({{32, 55}, {7.5f, 11}, {56.5f, 11}}), 3), {0.98f, 0.78f, 0.1f, 1});
    p.Fill(Union({Polygon({{29, 44}, {35, 44}, {33.5f, 24}, {30.5f, 24}}), Circle({32, 18}, 3.2f)}), {0.1f, 0.08f, 0.05f, 1});
    return p.Finish();
}

/// A hand pointing up, the fingertip at the top: the tutorial's "touch here".
engine::Sprite Finger() {
    Painter p(64, 64);
    const vec4 skin{1, 0.84f, 0.68f, 1};
    p.Icon(Union({Segment({27, 30}, {27, 54}, 6.5f), Box({34, 21}, {13, 11}, 6), Segment({21, 22}, {14, 31}, 5)}), skin);
    p.Fill(Union({Segment({34, 26}, {34, 31}, 1.2f), Segment({41, 26}, {41, 31}, 1.2f)}), {0.7f, 0.5f, 0.4f, 1});  // knuckles
    p.Fill(Box({27, 52}, {3, 2.5f}, 2), {1, 0.95f, 0.9f, 1});  // the nail
    return p.Finish();
}

/// An arrow pointing right; white, tinted by its element.
engine::Sprite Arrow() {
    Painter p(64, 64);
    p.Icon(Union({Box({22, 32}, {16, 6}, 2), Polygon({{34, 50}, {58, 32}, {34, 14}})}), kWhite);
    return p.Finish();
}

engine::Sprite Bar() {
    Painter p(64, 16);
    p.Fill(Box({32, 8}, {30, 6}, 5), kWhite);
    return p.Finish();
}

engine::Sprite Ring() {
    Painter p(64, 64);
    p.Fill(Arc({32, 32}, 26, 0, glm::two_pi<float>(), 4.5f), kWhite);
    return p.Finish();
}

/// A disc in a soft halo: the glow behind a pickup icon, tinted by its image.
engine::Sprite Glow() {
    Painter p(64, 64);
    for (float r = 31; r > 15; r -= 1.5f) p.Fill(Circle({32, 32}, r), {1, 1, 1, 0.09f});
    p.Fill(Circle({32, 32}, 15), kWhite);
    return p.Finish();
}

/// A hole in a wall, for the Decal a shot leaves: a black core, a dark rim, cracks and chipped
/// plaster around it. Its colours are meant to be drawn untinted (a white decal colour).
engine::Sprite BulletHole() {
    Painter p(64, 64);
    const vec2 c{32, 32};
    p.Fill(Circle(c, 21), {0.62f, 0.6f, 0.56f, 0.45f});
    for (float a : {0.3f, 1.5f, 2.4f, 3.5f, 4.4f, 5.5f}) {
        const vec2 d{std::cos(a), std::sin(a)};
        p.Fill(Segment(c + d * 10.0f, c + d * (22.0f + 5 * std::sin(a * 3)), 1.1f), {0.12f, 0.11f, 0.1f, 0.8f});
    }
    p.Fill(Circle(c, 13), {0.2f, 0.18f, 0.16f, 1});
    p.Fill(Circle(c + vec2(0.8f, -0.8f), 8), {0.02f, 0.02f, 0.02f, 1});
    return p.Finish();
}

struct SpriteDef {
    const char* name;
    int width, height;
    engine::Sprite (*make)();
};

const SpriteDef kSprites[] = {
    {"icon/heart", 64, 64, Heart},     {"icon/hand_gun", 64, 64, HandGun}, {"icon/shotgun", 64, 64, Shotgun},
    {"icon/m4", 64, 64, M4},           {"icon/uzi", 64, 64, Uzi},          {"icon/bazooka", 64, 64, Bazooka},
    {"icon/ammo", 64, 64, Ammo},       {"icon/aim", 64, 64, Aim},          {"icon/zoom", 64, 64, Zoom},
    {"icon/reload", 64, 64, Reload},   {"icon/enemy", 64, 64, Enemy},      {"icon/warning", 64, 64, Warning},
    {"icon/finger", 64, 64, Finger},   {"icon/arrow", 64, 64, Arrow},
    {"ui/bar", 64, 16, Bar},           {"ui/ring", 64, 64, Ring},          {"decal/bullet_hole", 64, 64, BulletHole},
    {"ui/glow", 64, 64, Glow},
};

}  // namespace

std::vector<ArtSprites::Info> ArtSprites::List() {
    std::vector<Info> out;
    for (const SpriteDef& d : kSprites) out.push_back({d.name, d.width, d.height});
    return out;
}

void RegisterArtSprites() {
    for (const SpriteDef& d : kSprites) engine::SpriteLibrary::AddGenerator(d.name, d.make);
}

}  // namespace game
