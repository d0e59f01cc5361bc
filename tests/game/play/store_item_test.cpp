// Coin-store entries: built into two stand-in tab contents of the real game scene and
// bought through the pointer path.
#include <gtest/gtest.h>

#include <limits>

#include "game/play/store_item.h"
#include "game/scenes/scene_parts.h"
#include "game/shell/sounds_manager.h"
#include "support/harness.h"

using namespace eng;
using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

class Store : public ::testing::Test {
protected:
    void open(int32_t coins) {
        h.reset();
        h = std::make_unique<Harness>(HarnessOptions{
            .level = 3, .preset = {{"FirstTimeGame", 1}, {"TotalCoins", coins}, {"Undo", 0}, {"Hint", 0}, {"Shuffle", 2}}});
        World& w = h->world();
        GameObject* canvas = h->session().findPath("Canvas");
        GameObject& panel = w.createObject("TestStore", canvas);
        GameObject& shop = w.createObject("Shop", &panel);
        shop.localPosition = {0, 450, 0};
        GameObject& gold = w.createObject("Gold", &panel);
        gold.localPosition = {0, -400, 0};
        scene::buildStoreEntries(shop, gold, [] {});
        // The menu's coin label, refreshed by the screen flow after a purchase.
        GameObject& label = w.createObject("CoinLabel", &panel);
        coinLabel = label.addComponent<Text>();
        h->gm().canvasmanager->TotalCoins = Handle<Text>(coinLabel);
        h->frames(1);
    }
    void buy(const std::string& entry) {
        ASSERT_TRUE(h->session().click("Canvas/TestStore/" + entry + "/Buy")) << entry;
        h->frames(1);
    }
    StoreItem& item(const std::string& entry) {
        return *h->session().findPath("Canvas/TestStore/" + entry)->getComponent<StoreItem>();
    }
    int purchaseSounds() {
        const std::string& name = h->world().findComponent<SoundsManager>()->PurchaseSound->name;
        int n = 0;
        for (auto& c : h->backend().nullAudio().played()) n += c == name;
        return n;
    }
    std::string buyLabel(const std::string& entry) {
        return h->session().findPath("Canvas/TestStore/" + entry + "/Buy/Label")->getComponent<Text>()->text;
    }

    std::unique_ptr<Harness> h;
    Text* coinLabel = nullptr;
};

TEST_F(Store, EveryEntryShowsIconAmountAndPrice) {
    open(0);
    for (const char* entry : {"Shop/EntryUndo1", "Shop/EntryHint1", "Shop/EntryShuffle1", "Gold/EntryUndo5",
                              "Gold/EntryHint5", "Gold/EntryShuffle5"}) {
        SCOPED_TRACE(entry);
        GameObject* card = h->session().findPath(std::string("Canvas/TestStore/") + entry);
        ASSERT_NE(card, nullptr);
        StoreItem* it = card->getComponent<StoreItem>();
        EXPECT_TRUE(it->key == "Undo" || it->key == "Hint" || it->key == "Shuffle");
        EXPECT_GT(it->cost, 0);
        EXPECT_EQ(card->findChild("Price")->getComponent<Text>()->text, std::to_string(it->cost));
        EXPECT_EQ(card->findChild("Amount")->getComponent<Text>()->text, "x" + std::to_string(it->reward));
        EXPECT_NE(card->findChild("IconPicture")->getComponent<Image>()->sprite, nullptr);
    }
}

TEST_F(Store, BuyingAtExactlyTheBalanceLeavesZeroAndOneCoinShortIsRefused) {
    open(20);
    const int32_t cost = item("Shop/EntryShuffle1").cost;
    ASSERT_EQ(cost, 20);
    buy("Shop/EntryShuffle1");
    EXPECT_EQ(h->store().getInt("TotalCoins"), 0);
    EXPECT_EQ(h->store().getInt("Shuffle"), 3);
    EXPECT_EQ(coinLabel->text, "0") << "labels refreshed by the screen flow";
    EXPECT_EQ(purchaseSounds(), 1);

    // Now every entry is out of reach: each shows it, and a press changes nothing.
    h->frames(1);
    EXPECT_EQ(buyLabel("Shop/EntryUndo1"), "Need coins");
    buy("Shop/EntryUndo1");
    item("Shop/EntryUndo1").Purchase();  // reached anyway: still refused
    EXPECT_EQ(h->store().getInt("Undo"), 0);
    EXPECT_EQ(h->store().getInt("TotalCoins"), 0);
    EXPECT_EQ(purchaseSounds(), 1);
}

TEST_F(Store, OneCoinShortAndThenRepeatedPurchases) {
    open(9);
    buy("Shop/EntryUndo1");  // costs 10
    EXPECT_EQ(h->store().getInt("Undo"), 0);
    EXPECT_EQ(h->store().getInt("TotalCoins"), 9);
    EXPECT_EQ(purchaseSounds(), 0);
    h->store().setInt("TotalCoins", 35);
    h->frames(1);
    EXPECT_EQ(buyLabel("Shop/EntryUndo1"), "Buy");
    for (int i = 0; i < 4; ++i) buy("Shop/EntryUndo1");
    EXPECT_EQ(h->store().getInt("Undo"), 3) << "the fourth press finds 5 coins";
    EXPECT_EQ(h->store().getInt("TotalCoins"), 5);
    EXPECT_EQ(purchaseSounds(), 3);
}

TEST_F(Store, CountersStopAtTheLimitAndAnUnsetKeyRaisesTheEmptyKey) {
    open(1000);
    h->store().setInt("Hint", std::numeric_limits<int32_t>::max() - 2);
    buy("Gold/EntryHint5");
    EXPECT_EQ(h->store().getInt("Hint"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(h->store().getInt("TotalCoins"), 940);

    StoreItem& plain = *h->session().findPath("Canvas/TestStore")->addComponent<StoreItem>();
    plain.cost = 1;
    plain.reward = 2;
    plain.Purchase();
    EXPECT_EQ(h->store().getInt(""), 2);
    EXPECT_EQ(h->store().getInt("TotalCoins"), 939);
}

TEST_F(Store, ABoosterBoughtBeforePlayShowsOnItsBadge) {
    open(100);
    buy("Shop/EntryUndo1");
    h->frames(1);
    EXPECT_EQ(h->gm().UndoText->text, "1");
}

}  // namespace
