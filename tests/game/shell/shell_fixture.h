// What the shell's tests share: the harness over scripted ad networks, and
// helpers that reach a state the way a player does.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "game/ads/ads_manager.h"
#include "game/ads/ads_manager_settings.h"
#include "game/ads/fake_ad_networks.h"  // tests/game/ads
#include "game/devtools/autoplay.h"
#include "game/shell/settle_on_show.h"
#include "game/shell/sounds_manager.h"
#include "support/harness.h"

namespace shell_test {

using testing_support::Harness;
using testing_support::HarnessOptions;

// A fresh process per harness (a fresh ad manager with it); over scripted networks
// when `fakeAds` is set.
class ShellTest : public ::testing::Test {
protected:
    void TearDown() override { h.reset(); }
    Harness& start(HarnessOptions o = {}, bool fakeAds = false) {
        if (fakeAds)
            o.configure = [this, more = std::move(o.configure)] {
                AdsManager::Configure(AdsEnvironment{
                    .makePrimary = [this] { return primary; },
                    .makeVideo = [this] { return video; },
                    .hasFocus = [] { return true; },
                    .isShowingFullScreen = [this] { return adOnScreen; },
                });
                if (more) more();
            };
        if (o.level == 0) o.playerFlow = true;
        h.reset();  // the last run ends before the next starts
        h = std::make_unique<Harness>(std::move(o));
        return *h;
    }
    // A second launch: the first run is over and its notice was seen.
    static HarnessOptions returning(std::map<std::string, int32_t> more = {}) {
        HarnessOptions o;
        o.preset = {{"FirstTimeGame", 1}, {"Level", 3}, {"LvlCounter", 3}, {"Music", 1}, {"Sound", 1}};
        for (auto& [k, v] : more) o.preset[k] = v;
        return o;
    }
    CanvasManager& cm() { return *h->world().findComponent<CanvasManager>(true); }
    SoundsManager& sm() { return *h->world().findComponent<SoundsManager>(true); }
    eng::Image& bar() { return *cm().loadingbar->getComponent<eng::Image>(); }
    bool shown(const eng::ObjectRef& o) { return IsShown(o); }
    bool click(const std::string& path) {
        bool ok = h->session().click(path);
        h->frames(1);
        return ok;
    }
    void back() {
        h->session().key("back");
        h->frames(1);
    }
    // Through the splash and the loading bar to the menu (the 5-second wait ends it
    // when no loading interstitial reports).
    void toMenu() {
        h->throughBoot();
        for (int i = 0; i < 900 && !shown(cm().MainMenuPanel); ++i) h->frames(1);
        ASSERT_TRUE(shown(cm().MainMenuPanel));
    }
    // Plays the level with the built-in player's choices until a result panel shows.
    void playOut() {
        h->advance(1.05);  // the board takes taps once the layout has let go
        for (int i = 0; i < 400 && !shown(cm().winpanel) && !shown(cm().failpanel); ++i) {
            if (eng::GameObject* t = dev::ChooseAutoplayMove(h->gm(), false).tile) {
                auto* rec = t->getComponent<Objectscript>();
                h->session().tapTile(rec->posx, rec->posy);
            }
            h->advance(0.6);
        }
        h->advance(SettleOnShow::kSettleSeconds);  // the result panel takes presses once settled
    }

    std::unique_ptr<Harness> h;
    std::shared_ptr<fake_ads::Primary> primary = std::make_shared<fake_ads::Primary>();
    std::shared_ptr<fake_ads::Video> video = std::make_shared<fake_ads::Video>();
    bool adOnScreen = false;
};

}  // namespace shell_test
