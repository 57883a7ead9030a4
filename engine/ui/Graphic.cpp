#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"

namespace engine {

Canvas* Graphic::GetCanvas() const { return Canvas::Of(gameObject()); }

}  // namespace engine
