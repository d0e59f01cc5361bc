// Game pads through SDL's game-controller layer, on SDL's virtual joystick: plugged in
// and out while running, each button's meaning, the stick's dead zone and the repeats
// of a held direction.
#include <gtest/gtest.h>

#include "engine/sdl/sdl_backend.h"
#include "support/virtual_pad.h"

using namespace eng;
using testing_support::VirtualPad;

namespace {

struct Seen {
    InputType type;
    Key key;
    bool repeat;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> seen(const std::vector<InputEvent>& events) {
    std::vector<Seen> out;
    for (const InputEvent& e : events) out.push_back({e.type, e.key, e.repeat});
    return out;
}

Seen down(Key k, bool repeat = false) { return {InputType::KeyDown, k, repeat}; }

struct GamePadsTest : ::testing::Test {
    // The tests run with no focused window; a pad in the background still counts here.
    void SetUp() override { SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1"); }
    sdl::GamePads pads;
    double now = 0;
    std::vector<Seen> poll(double after = 0.016) {
        now += after;
        return seen(pads.poll(now));
    }
    void press(VirtualPad& pad, SDL_GameControllerButton b, std::vector<Seen>& out) {
        pad.button(b, true);
        for (const Seen& s : poll()) out.push_back(s);
        pad.button(b, false);
        for (const Seen& s : poll()) out.push_back(s);
    }
};

TEST_F(GamePadsTest, ButtonsMeanKeysAndAPadPluggedInLaterCounts) {
    poll();
    EXPECT_EQ(pads.connected(), 0u);
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->plugged()) << SDL_GetError();
    poll();
    ASSERT_EQ(pads.connected(), 1u);
    std::vector<Seen> got;
    for (auto b :
         {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
          SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
          SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_LEFT})
        press(*pad, b, got);
    EXPECT_EQ(got, (std::vector<Seen>{down(Key::Enter),
                                      {InputType::BackKeyUp, Key::None, false},  // on its release
                                      down(Key::PadX),
                                      down(Key::PadY),
                                      down(Key::PadLeftShoulder),
                                      down(Key::PadRightShoulder),
                                      down(Key::PadStart),
                                      down(Key::Up),
                                      down(Key::Left)}));
    // Pulled out and in again: nothing is lost, nothing is left held.
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    poll();
    pad.reset();
    poll();
    EXPECT_EQ(pads.connected(), 0u);
    EXPECT_TRUE(poll(1.0).empty()) << "a direction held by a pad that went repeats no more";
    VirtualPad again;
    poll();
    EXPECT_EQ(pads.connected(), 1u);
    got.clear();
    press(again, SDL_CONTROLLER_BUTTON_A, got);
    EXPECT_EQ(got, std::vector<Seen>{down(Key::Enter)});
}

TEST_F(GamePadsTest, TheStickPastItsDeadZoneAndAHeldDirectionRepeat) {
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    poll();
    // A thumb resting off centre moves nothing.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 9000);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -9000);
    EXPECT_TRUE(poll().empty());
    // Pushed right: one Right, then nothing until the repeat delay, then repeats.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    EXPECT_EQ(poll(), std::vector<Seen>{down(Key::Right)});
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 14000);  // eased back, still past the let-go line
    EXPECT_TRUE(poll(sdl::GamePads::kRepeatDelay - 0.1).empty());
    EXPECT_EQ(poll(0.1), std::vector<Seen>{down(Key::Right, true)});
    EXPECT_EQ(poll(sdl::GamePads::kRepeatEvery), std::vector<Seen>{down(Key::Right, true)});
    // Up, the way it leans most (SDL's y grows downwards), then let go.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -32000);
    EXPECT_EQ(poll(), std::vector<Seen>{down(Key::Up)});
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_TRUE(poll(2.0).empty());
    // The D-pad held repeats the same way.
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_EQ(poll(), std::vector<Seen>{down(Key::Down)});
    EXPECT_EQ(poll(sdl::GamePads::kRepeatDelay), std::vector<Seen>{down(Key::Down, true)});
    EXPECT_LE(pads.nextRepeatIn(now), sdl::GamePads::kRepeatEvery + 1e-6);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    EXPECT_TRUE(poll(1.0).empty());
    EXPECT_GT(pads.nextRepeatIn(now), 60);
}

}  // namespace
