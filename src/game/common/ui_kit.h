// Small builders that keep the scene code readable.
#pragma once
#include <functional>
#include <string>

#include "engine/audio.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace kit {

inline constexpr eng::Color kInk{74, 52, 38, 255};  // warm dark brown for text on light panels
inline constexpr eng::Color kWhite{255, 255, 255, 255};
inline constexpr eng::Color kDim{20, 24, 40, 170};

// Button sizes by rank, so one kind of action looks the same on every panel: a
// panel's main actions, a reward offer, a secondary action on a row of its own,
// and two small actions side by side.
inline constexpr eng::Vec2 kMainButton{560, 150};
inline constexpr eng::Vec2 kRewardButton{620, 150};
inline constexpr eng::Vec2 kSideButton{520, 120};
inline constexpr eng::Vec2 kPairButton{270, 120};
inline constexpr float kSmallButtonFont = 48;

struct ImageDef {
    std::string sprite;  // resource path ("ui/panel"); empty for a flat colour
    eng::Vec3 pos;
    eng::Vec2 size;
    eng::Color color = kWhite;
    bool raycast = false;
    bool preserveAspect = false;
};
eng::GameObject& image(eng::GameObject& parent, const std::string& name, const ImageDef& d);

struct TextDef {
    std::string text;
    eng::Vec3 pos;
    eng::Vec2 size;
    float fontSize = 48;
    eng::Color color = kInk;
    eng::HAlign align = eng::HAlign::Center;
};
eng::GameObject& text(eng::GameObject& parent, const std::string& name, const TextDef& d);

struct ButtonDef {
    std::string sprite = "ui/button_green";
    eng::Vec3 pos;
    eng::Vec2 size{360, 130};
    std::string label;
    float fontSize = 56;
    std::string icon;  // optional icon sprite inside the button
    std::function<void()> onClick;
    bool main = false;  // the panel's main action: the focus ring starts on it
};
eng::GameObject& button(eng::GameObject& parent, const std::string& name, const ButtonDef& d);

eng::GameObject& empty(eng::GameObject& parent, const std::string& name, eng::Vec3 pos = {},
                       eng::Vec2 size = {});

// A full-screen dimmed overlay (hidden) whose child 0, "Image", is the centred panel.
eng::GameObject& popup(eng::GameObject& parent, const std::string& name, eng::Vec2 panelSize);
eng::GameObject& title(eng::GameObject& content, const std::string& caption);

// A round close button ("X") at the top-right corner of a panel's content.
eng::GameObject& closeButton(eng::GameObject& content, std::function<void()> onClick);
// A round icon button with a caption under it (menu rows).
eng::GameObject& iconButton(eng::GameObject& parent, const std::string& name, eng::Vec3 pos,
                            const std::string& icon, const std::string& caption,
                            std::function<void()> onClick);

eng::TweenDef popIn();

}  // namespace kit
