// A first run played without a pointer: the privacy notice, the tutorial level with
// its tips, the store (a purchase) and every setting, once by the keyboard and once by
// a game pad (SDL's virtual joystick through the game-controller layer).
#include <memory>

#include "engine/focus.h"
#include "engine/sdl/sdl_backend.h"
#include "game/devtools/autoplay.h"
#include "game/play/keyboard_play.h"
#include "game/play/tips.h"
#include "game/shell/shell_fixture.h"
#include "support/virtual_pad.h"

using namespace eng;

namespace shell_test {
namespace {

// One way of pressing: the arrows, the press key and the back key.
class Device {
public:
    virtual ~Device() = default;
    virtual void arrow(Key k) = 0;
    virtual void press() = 0;
    virtual void back() = 0;
};

class Keyboard : public Device {
public:
    explicit Keyboard(Harness& h) : h_(h) {}
    void arrow(Key k) override {
        key(k == Key::Up ? "up" : k == Key::Down ? "down" : k == Key::Left ? "left" : "right");
    }
    void press() override { key("enter"); }
    void back() override { key("back"); }

private:
    void key(const std::string& name) {
        h_.session().key(name);
        h_.frames(1);
    }
    Harness& h_;
};

class Pad : public Device {
public:
    explicit Pad(Harness& h) : h_(h) {
        // No window has the focus in a test; the pad's events count all the same.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        pads_ = std::make_unique<sdl::GamePads>();
        pad_ = std::make_unique<testing_support::VirtualPad>();
        h.backend().moreEvents = [this] { return pads_->poll(h_.backend().realTime()); };
        h.frames(1);
    }
    ~Pad() override { h_.backend().moreEvents = nullptr; }
    bool ready() const { return pad_->plugged() && pads_->connected() == 1; }
    void arrow(Key k) override {
        tap(k == Key::Up     ? SDL_CONTROLLER_BUTTON_DPAD_UP
            : k == Key::Down ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
            : k == Key::Left ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                             : SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    }
    void press() override { tap(SDL_CONTROLLER_BUTTON_A); }
    void back() override { tap(SDL_CONTROLLER_BUTTON_B); }

private:
    void tap(SDL_GameControllerButton b) {
        pad_->button(b, true);
        h_.frames(1);
        pad_->button(b, false);
        h_.frames(1);
    }
    Harness& h_;
    std::unique_ptr<sdl::GamePads> pads_;
    std::unique_ptr<testing_support::VirtualPad> pad_;
};

class FirstRunBy : public ShellTest {
protected:
    // A first start; the first level pays too little for the store, so the run starts
    // with the ten coins an undo costs (nothing else is stored).
    static HarnessOptions firstRun() { return {.preset = {{"TotalCoins", 7}}, .tips = true}; }
    Focus& focus() { return h->world().focus(); }
    KeyboardPlay& board() { return *h->world().findComponent<KeyboardPlay>(true); }
    Tips& tips() { return *h->world().findComponent<Tips>(true); }
    std::string focusedName() {
        Button* b = focus().current();
        return b ? b->gameObject().name : "-";
    }
    // Walks the ring to `to` by arrows, the way it lies from where the ring is.
    void ringTo(Device& d, GameObject& to) {
        for (int guard = 0; guard < 40; ++guard) {
            Button* at = focus().current();
            if (at && &at->gameObject() == &to) return;
            if (!at) {
                d.arrow(Key::Down);
                continue;
            }
            const Vec3 delta = to.worldPosition() - at->gameObject().worldPosition();
            const Rect r = at->gameObject().worldRect();
            if (std::abs(delta.y) > r.h / 2)
                d.arrow(delta.y > 0 ? Key::Up : Key::Down);
            else
                d.arrow(delta.x > 0 ? Key::Right : Key::Left);
        }
        FAIL() << "the ring never reached " << to.name << " (it is on " << focusedName() << ")";
    }
    void ringTo(Device& d, const std::string& path) {
        GameObject* o = h->session().findPath(path);
        ASSERT_TRUE(o) << path;
        ringTo(d, *o);
    }
    // Presses what the ring marks once the screen has settled.
    void pressSettled(Device& d) {
        h->advance(0.5);
        d.press();
        h->frames(2);
    }
    // Walks the board's highlight to a tile by arrows and presses it.
    void tileBy(Device& d, GameObject& tile) {
        for (int guard = 0; guard < 60 && board().target() != &tile; ++guard) {
            GameObject* at = board().target();
            if (!at) {
                d.arrow(Key::Right);
                continue;
            }
            const Vec3 delta = tile.worldPosition() - at->worldPosition();
            if (std::abs(delta.y) > at->size().y * at->worldScale() / 2)
                d.arrow(delta.y > 0 ? Key::Up : Key::Down);
            else
                d.arrow(delta.x > 0 ? Key::Right : Key::Left);
        }
        ASSERT_EQ(board().target(), &tile);
        d.press();
    }

    void playFirstRun(Device& d) {
        // The privacy notice holds the loading bar until it is accepted.
        for (int i = 0; i < 600 && !shown(cm().privacypanel); ++i) h->frames(1);
        ASSERT_TRUE(shown(cm().privacypanel));
        d.arrow(Key::Down);  // the first press shows the ring
        ASSERT_NO_FATAL_FAILURE(ringTo(d, "Canvas/privacypanel/Image/Accept"));
        pressSettled(d);
        ASSERT_FALSE(shown(cm().privacypanel));
        for (int i = 0; i < 900 && !shown(cm().MainMenuPanel); ++i) h->frames(1);
        ASSERT_TRUE(shown(cm().MainMenuPanel));

        // The first level, its tutorial and its tips, on the board's own highlight.
        ASSERT_NO_FATAL_FAILURE(ringTo(d, "Canvas/MainMenuPanel/Image/Play"));
        pressSettled(d);
        ASSERT_TRUE(shown(cm().GamePlayPanel));
        h->advance(0.7);
        int tipsRead = 0;
        for (int step = 0; step < 300 && !shown(cm().winpanel) && !shown(cm().failpanel); ++step) {
            if (tips().showing() >= 0) {
                h->advance(Tips::kReadSeconds);
                d.press();
                ++tipsRead;
                continue;
            }
            GameObject* next = h->gm().TutorialActive()
                                   ? h->gm().TrainingObjectsList[h->gm().TrainingCounter - 1].get()
                                   : dev::ChooseAutoplayMove(h->gm(), false).tile;
            if (!next) {
                h->advance(0.3);
                continue;
            }
            ASSERT_NO_FATAL_FAILURE(tileBy(d, *next));
            h->advance(0.4);
            if (step % 4 == 3) h->advance(Tips::kStoppedSeconds);  // the player stops: a tip comes
        }
        ASSERT_TRUE(shown(cm().winpanel));
        EXPECT_GT(tipsRead, 0);
        EXPECT_EQ(h->store().getInt("Level"), 2);

        // Home, then the store: a purchase.
        h->advance(1.0);
        ASSERT_NO_FATAL_FAILURE(ringTo(d, "Canvas/winpanel/Image/Home"));
        pressSettled(d);
        for (int i = 0; i < 300 && !shown(cm().MainMenuPanel); ++i) h->frames(1);
        ASSERT_TRUE(shown(cm().MainMenuPanel));
        ASSERT_NO_FATAL_FAILURE(ringTo(d, "Canvas/MainMenuPanel/Image/Store"));
        pressSettled(d);
        ASSERT_TRUE(shown(cm().store));
        const int coins = h->store().getInt("TotalCoins"), undos = h->store().getInt("Undo");
        ASSERT_GE(coins, 10);
        ASSERT_NO_FATAL_FAILURE(ringTo(d, "Canvas/store/SVShop/Entries/EntryUndo1/Buy"));
        pressSettled(d);
        EXPECT_EQ(h->store().getInt("Undo"), undos + 1);
        EXPECT_EQ(h->store().getInt("TotalCoins"), coins - 10);
        d.back();
        h->frames(2);
        ASSERT_FALSE(shown(cm().store));

        // Every setting, page by page: each press changes what is stored.
        ASSERT_NO_FATAL_FAILURE(ringTo(d, "Canvas/MainMenuPanel/Image/Settings"));
        pressSettled(d);
        ASSERT_TRUE(shown(cm().SettingPanel));
        int changed = 0;
        for (const char* page : {"Game", "Looks"}) {
            ASSERT_NO_FATAL_FAILURE(ringTo(d, std::string("Canvas/SettingPanel/Image/Tabs/") + page));
            pressSettled(d);
            GameObject* root = h->session().findPath(std::string("Canvas/SettingPanel/Image/") + page);
            ASSERT_TRUE(root && root->activeInHierarchy()) << page;
            std::vector<ObjectRef> settings;
            for (Button* b : focus().reachable())
                for (GameObject* o = &b->gameObject(); o; o = o->parent())
                    if (o == root) settings.emplace_back(&b->gameObject());
            ASSERT_FALSE(settings.empty()) << page;
            // What a setting shows and what is stored: a press changes one or both
            // (the looks keep their choice in the settings file, shown on the row).
            auto state = [this](GameObject& row) {
                std::string shown;
                std::vector<GameObject*> todo{&row};
                while (!todo.empty()) {
                    GameObject* o = todo.back();
                    todo.pop_back();
                    if (auto* t = o->getComponent<Text>()) shown += std::string(t->text) + "|";
                    if (auto* i = o->getComponent<Image>())
                        shown += std::to_string(reinterpret_cast<uintptr_t>(i->sprite.get())) + "|";
                    for (GameObject* c : o->children()) todo.push_back(c);
                }
                return std::make_pair(h->store().all(), shown);
            };
            for (ObjectRef& s : settings) {
                // The language rebuilds the whole scene: it goes last, below.
                if (s->name == "Language") continue;
                ASSERT_NO_FATAL_FAILURE(ringTo(d, *s));
                const auto before = state(*s);
                pressSettled(d);
                EXPECT_NE(state(*s), before) << page << "/" << s->name << " changed nothing";
                ++changed;
            }
        }
        EXPECT_GE(changed, 8);
        // The language: the scene comes back in the next language with the settings open.
        {
            ASSERT_NO_FATAL_FAILURE(ringTo(d, "Canvas/SettingPanel/Image/Tabs/Game"));
            pressSettled(d);
            GameObject* language = nullptr;
            for (Button* b : focus().reachable())
                if (b->gameObject().name == "Language") language = &b->gameObject();
            ASSERT_NE(language, nullptr) << "no language row on the Game page";
            ASSERT_NO_FATAL_FAILURE(ringTo(d, *language));
            const auto before = h->store().all();
            pressSettled(d);
            h->frames(30);
            EXPECT_NE(h->store().all(), before) << "the language row changed nothing";
            ASSERT_TRUE(shown(cm().SettingPanel)) << "the settings did not come back";
        }
        // The credits open over the settings, and the back key walks out of both.
        ASSERT_NO_FATAL_FAILURE(ringTo(d, "Canvas/SettingPanel/Image/Tabs/More"));
        pressSettled(d);
        ASSERT_NO_FATAL_FAILURE(ringTo(d, "Canvas/SettingPanel/Image/More/Credits"));
        pressSettled(d);
        ASSERT_TRUE(shown(cm().CreditsPanel));
        d.back();
        h->frames(2);
        EXPECT_FALSE(shown(cm().CreditsPanel));
        EXPECT_TRUE(shown(cm().SettingPanel));
        d.back();
        h->frames(2);
        EXPECT_FALSE(shown(cm().SettingPanel));
        EXPECT_TRUE(shown(cm().MainMenuPanel));
        EXPECT_EQ(h->world().pointerPresses(), 0) << "not one pointer press";
    }
};

TEST_F(FirstRunBy, TheKeyboardAlone) {
    start(firstRun());
    Keyboard keys(*h);
    h->throughBoot();
    playFirstRun(keys);
}

TEST_F(FirstRunBy, AGamePadAlone) {
    start(firstRun());
    Pad pad(*h);
    ASSERT_TRUE(pad.ready()) << SDL_GetError();
    h->throughBoot();
    playFirstRun(pad);
}

}  // namespace
}  // namespace shell_test
