// The rows of a container with many children (a tall board): each child sits in the
// horizontal bands its subtree's rectangle crosses, so a hit test looks only at the
// children near the point. Kept up to date child by child as they are touched, as is
// the vertical extent of the shown children a scroll view measures.
#pragma once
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
    // Children whose subtree may reach rows `top` to `bottom` (the owner's frame,
    // before its scale), in sibling order: what a clip that tall can show.
    const std::vector<GameObject*>& crossing(float top, float bottom);
    // The lowest bottom and highest top edge of the shown children's own rectangles in
    // the owner's frame (children with no height or tagged "ScrollIgnore" left out):
    // +inf and -inf when there are none.
    void extent(float& lo, float& hi);

private:
    void place(GameObject& child);
    void placeDirty();
    void unplace(GameObject& child);
    // The list of band `b`, made on first use; null when it lies too far from the others
    // to keep in one table.
    std::vector<GameObject*>* band(int b);

    GameObject& owner_;
    std::vector<std::vector<GameObject*>> bands_;  // band firstBand_ + i at i
    int firstBand_ = 0;
    std::vector<GameObject*> wide_;  // spanning too many bands to list in each
    std::vector<GameObject*> dirty_;
    std::vector<GameObject*> found_;
    // The extent, and how many children reach each end (the rest need no new walk when
    // one moves: only when the last at an end moves inward are all measured again).
    void measureAll();
    void takeExtent(GameObject& child);
    void dropExtent(GameObject& child);
    std::vector<GameObject*> extentDirty_;
    bool extentKnown_ = false;
    float lo_ = 0, hi_ = 0;
    int atLo_ = 0, atHi_ = 0;
};

}  // namespace eng
