/*
 * Defines the single slot pool that every Handle resolves through.
 */
#include "engine/core/Handle.h"

namespace engine {

SlotPool<Object*> HandleRegistry::slots_;

}  // namespace engine
