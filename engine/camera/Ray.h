#pragma once
// A half-line from a point along a unit direction; what camera rays and physics queries share.

#include <glm/vec3.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
