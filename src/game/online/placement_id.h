// Where a house-ad view sits; sent to the house-ad service as a decimal number.
#pragma once

enum class PlacementID {
    MainMenu = 1,
    Pause = 2,
    LevelFinish = 3,
    Exit = 4,
};
