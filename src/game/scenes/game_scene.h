// The authored scenes of the game.
#pragma once
#include "engine/world.h"

namespace scene {
inline constexpr int kBootSceneNumber = 0;
inline constexpr const char* kBootSceneName = "Boot";
inline constexpr int kGameSceneNumber = 1;
inline constexpr const char* kGameSceneName = "Game";
// The full-screen picture behind the splash, the loading bar and every level.
inline constexpr const char* kBackgroundSprite = "ui/background";
// Registers every scene of the game with the world.
void RegisterScenes(eng::World& world);
void BuildBootScene(eng::World& world);
void BuildGameScene(eng::World& world);
}  // namespace scene
