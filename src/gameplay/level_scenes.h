#pragma once

#include <memory>

#include "engine/scene.h"

/// The scene of the group class that serves `level` (1-35); null for any other number. The
/// caller sets IMG_CHANGE to `level` first, since the set-up reads it.
std::unique_ptr<engine::Scene> createSceneForLevel(int level);
