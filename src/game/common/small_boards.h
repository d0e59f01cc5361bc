// The five small boards of levels 1 to 5: the level set-up picks a board by level and the
// play screen builds its container and border, both from this one table, tied by the names.
#pragma once

namespace scene {

struct SmallBoard {
    int level;
    const char* container;  // the grid object the tiles are made under
    const char* border;     // its frame, shown instead of the big board's
    int columns;
    int tiles;
    float pitch;
};

inline constexpr SmallBoard kSmallBoards[] = {
    {1, "3x3", "Border1", 3, 9, 232},     {2, "4x4", "Border2", 4, 15, 206},
    {3, "5x5", "Border3", 5, 24, 186},    {4, "6x6", "Border4", 6, 36, 166},
    {5, "7x7", "Border5", 7, 48, 149.5f},
};

}  // namespace scene
