// The rows of a container with many children (a tall board): each child sits in the
// horizontal bands its subtree's rectangle crosses, so a hit test looks only at the
// children near the point. Kept up to date child by child as they are touched.
#pragma once
#include <unordered_map>
#include <vector>

#include "engine/types.h"

namespace eng {

class GameObject;

class ChildBands {
public:
    // Containers with fewer children are walked as they are.
    static constexpr size_t kMinChildren = 64;

    explicit ChildBands(GameObject& owner);
    // The child's subtree moved or grew, or the child has just come: placed again on
    // the next look-up.
    void dirty(GameObject& child);
    // The child leaves the container.
    void removed(GameObject& child);
    // Children whose subtree may hold `local` (a point in the owner's frame, before its
    // scale), in sibling order.
    const std::vector<GameObject*>& near(Vec2 local);

private:
    void place(GameObject& child);
    void unplace(GameObject& child);

    GameObject& owner_;
    std::unordered_map<int, std::vector<GameObject*>> bands_;
    std::vector<GameObject*> wide_;   // spanning too many bands to list in each
    std::vector<GameObject*> dirty_;
    std::vector<GameObject*> found_;
};

}  // namespace eng
