// Game pads through SDL's game-controller layer, opened as they are plugged in and
// closed as they go, turned into the engine's key events.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/sdl/sdl_backend.h"

namespace eng::sdl {

namespace {

// The stick counts as pushed past half its travel and as let go below a third, so a
// thumb resting near the edge of the dead zone does not flicker.
constexpr int kStickOn = 16384, kStickOff = 10923;

// Directions are kept apart from the other buttons because they repeat while held. None tells
// handle() to try the button as B or as a plain key instead.
Key directionOfButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::Right;
        default:
            return Key::None;
    }
}

// A: Enter (presses what the focus or the highlight marks); B is the back key, sent on
// its release as the keyboard's Escape is.
Key keyOfButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return Key::Enter;
        case SDL_CONTROLLER_BUTTON_X:
            return Key::PadX;
        case SDL_CONTROLLER_BUTTON_Y:
            return Key::PadY;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return Key::PadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return Key::PadRightShoulder;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::PadStart;
        default:
            return Key::None;
    }
}

InputEvent keyDown(Key k, bool repeat) {
    InputEvent e{InputType::KeyDown};
    e.key = k;
    e.repeat = repeat;
    return e;
}

}  // namespace

// On failure started_ stays false, and handle(), poll() and the destructor then do nothing, so a
// machine without pad support still runs.
GamePads::GamePads() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::info(std::string("no game pads: ") + SDL_GetError());
        return;
    }
    started_ = true;
    // Pads plugged in before the start arrive as "added" events like any later one.
}

GamePads::~GamePads() {
    if (!started_) return;
    // The handles belong to pads_ and must be closed while the subsystem that made them is still
    // up.
    for (const Pad& p : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p.controller));
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The pointer is good for the event at hand only: adding or removing a pad may move the entries.
GamePads::Pad* GamePads::find(int instance) {
    for (Pad& p : pads_)
        if (p.instance == instance) return &p;
    return nullptr;
}

// Each pad has one held direction, shared by the D-pad and the stick, and the latest press wins.
// With Right held and then Up pressed, Up repeats; letting go of Right changes nothing, and
// letting go of Up ends the repeats without going back to Right. Releases send no event.
void GamePads::hold(Pad& pad, Key dir, bool on, double now, std::vector<InputEvent>& out) {
    if (on) {
        // Pressing the direction already held neither sends a second key nor restarts the delay.
        if (pad.held == dir) return;
        pad.held = dir;
        pad.nextRepeat = now + kRepeatDelay;
        out.push_back(keyDown(dir, false));
    } else if (pad.held == dir) {
        pad.held = Key::None;
    }
}

// True means the event was a pad's, not that it produced a key: unknown pads and unmapped buttons
// return true as well.
bool GamePads::handle(const SDL_Event& e, double now, std::vector<InputEvent>& out) {
    if (!started_) return false;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) {
                Log::error(std::string("a game pad could not be opened: ") + SDL_GetError());
                return true;
            }
            // An "added" event carries a device index, good only for opening; later events,
            // removal included, name the pad by this instance id.
            const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (find(instance)) {
                SDL_GameControllerClose(c);  // one handle a pad: SDL counts opens
                return true;
            }
            pads_.push_back({instance, c});
            const char* name = SDL_GameControllerName(c);
            Log::info(std::string("game pad connected: ") + (name ? name : "unnamed"));
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = std::find_if(pads_.begin(), pads_.end(),
                                   [&](const Pad& p) { return p.instance == e.cdevice.which; });
            // Erasing the entry also drops its held direction, so a pad unplugged in mid-press
            // stops repeating.
            if (it != pads_.end()) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->controller));
                pads_.erase(it);
                Log::info("game pad disconnected");
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = find(e.cbutton.which);
            if (!pad) return true;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            // Both press and release go to hold(), since the release is what ends the repeats.
            if (Key dir = directionOfButton(e.cbutton.button); dir != Key::None) {
                hold(*pad, dir, down, now, out);
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
                if (!down) out.push_back(InputEvent{InputType::BackKeyUp});
            } else if (Key k = keyOfButton(e.cbutton.button); k != Key::None && down) {
                out.push_back(keyDown(k, false));
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = find(e.caxis.which);
            if (!pad) return true;
            // An event brings one axis only, so both are remembered and the direction is worked
            // out from the pair.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad->stickX = e.caxis.value;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad->stickY = e.caxis.value;
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
                return true;
            // The stick points where it leans most; SDL's y grows downwards.
            const int ax = std::abs(pad->stickX), ay = std::abs(pad->stickY);
            const bool wasOn = pad->stick != Key::None;
            const int reach = std::max(ax, ay);
            // Equal leans count as vertical: 20000, 20000 gives Down.
            Key dir = Key::None;
            // From rest a reach of 12000 gives None, but after a push to 20000 the same 12000
            // still holds the direction, until it drops below 10923.
            if (reach >= (wasOn ? kStickOff : kStickOn))
                dir = ax > ay ? (pad->stickX > 0 ? Key::Right : Key::Left)
                              : (pad->stickY > 0 ? Key::Down : Key::Up);
            if (dir == pad->stick) return true;
            // The old direction goes first. If the D-pad has since taken over with another one,
            // this release leaves that alone.
            if (pad->stick != Key::None) hold(*pad, pad->stick, false, now, out);
            pad->stick = dir;
            if (dir != Key::None) hold(*pad, dir, true, now, out);
            return true;
        }
        case SDL_JOYAXISMOTION:
        case SDL_JOYBALLMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;  // the game-controller layer's own copies are what counts
        default:
            return false;
    }
}

void GamePads::repeats(double now, std::vector<InputEvent>& out) {
    for (Pad& p : pads_) {
        if (p.held == Key::None || now < p.nextRepeat) continue;
        out.push_back(keyDown(p.held, true));
        // Counting from the due time keeps the pace even when calls come a little late. After a
        // long stall the max drops the missed repeats instead of sending them in a burst.
        p.nextRepeat = std::max(now, p.nextRepeat + kRepeatEvery);
    }
}

double GamePads::nextRepeatIn(double now) const {
    double soonest = 3600;
    for (const Pad& p : pads_)
        if (p.held != Key::None) soonest = std::min(soonest, std::max(0.0, p.nextRepeat - now));
    return soonest;
}

std::vector<InputEvent> GamePads::poll(double now) {
    std::vector<InputEvent> out;
    if (!started_) return out;
    // Peeping only looks at the queue; without the pump no new pad input would reach it.
    SDL_PumpEvents();
    SDL_Event e;
    // Only joystick and controller events are taken out, so window and keyboard events stay queued
    // for whoever reads them.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE) > 0)
        handle(e, now, out);
    // Runs after the queue is drained, so a release already waiting there stops its repeat.
    repeats(now, out);
    return out;
}

}  // namespace eng::sdl
