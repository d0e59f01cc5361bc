// Coin-store entries: built into two stand-in tab contents of the real game scene and
// bought through the pointer path.
#include <gtest/gtest.h>

#include <limits>

#include "game/common/wallet.h"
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
        // The old harness goes before the new one is built; assigning alone would construct the
        // second while the first is still alive.
        h.reset();
        h = std::make_unique<Harness>(HarnessOptions{
            .level = 3,
            .preset = {
                {"FirstTimeGame", 1}, {"TotalCoins", coins}, {"Undo", 0}, {"Hint", 0}, {"Shuffle", 2}}});
        World& w = h->world();
        GameObject* canvas = h->session().findPath("Canvas");
        GameObject& panel = w.createObject("TestStore", canvas);
        GameObject& shop = w.createObject("Shop", &panel);
        // The two contents stand 850 units apart, one above and one below the middle.
        shop.setLocalPosition({0, 450, 0});
        GameObject& gold = w.createObject("Gold", &panel);
        gold.setLocalPosition({0, -400, 0});
        scene::buildStoreEntries(shop, gold, [] {});
        // A coin label like the menu's, told by the wallet of every change.
        GameObject& label = w.createObject("CoinLabel", &panel);
        coinLabel = label.addComponent<Text>();
        // From here on the tests read the label to see whether a purchase went through the
        // wallet's notification.
        Wallet::Show(Handle<Text>(coinLabel));
        h->frames(1);
    }
    // Asserts only that the press landed, not that anything was bought, so tests use it for
    // refused purchases too. The frame after it lets the entry's lines and the labels update.
    void buy(const std::string& entry) {
        ASSERT_TRUE(h->session().click("Canvas/TestStore/" + entry + "/Buy")) << entry;
        h->frames(1);
    }
    // Dereferences without a check: the path must name an entry built by open().
    StoreItem& item(const std::string& entry) {
        return *h->session().findPath("Canvas/TestStore/" + entry)->getComponent<StoreItem>();
    }
    // Counts plays since the harness was made, so tests compare running totals rather than single
    // plays.
    int purchaseSounds() {
        const std::string& name = h->world().findComponent<SoundsManager>()->PurchaseSound->name;
        return static_cast<int>(h->backend().nullAudio().playCount(name));
    }
    // Gives null for a line that is hidden as well as for one that does not exist, so a null check
    // reads as "not shown".
    Text* line(const std::string& entry, const std::string& name) {
        GameObject* o = h->session().findPath("Canvas/TestStore/" + entry + "/" + name);
        return o && o->activeInHierarchy() ? o->getComponent<Text>() : nullptr;
    }

    std::unique_ptr<Harness> h;
    // Belongs to the world inside h and is good only until h is replaced. It stays null in a test
    // that never calls open().
    Text* coinLabel = nullptr;
};

// Opened with no coins: icon, amount and price must show even when nothing can be bought. The
// texts are compared with the item's own cost and reward, so a price change needs no edit here.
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
    // Pins the price to the 20 coins opened with; at any other price this would no longer be the
    // exact-balance case.
    ASSERT_EQ(cost, 20);
    buy("Shop/EntryShuffle1");
    EXPECT_EQ(h->store().getInt("TotalCoins"), 0);
    // The preset 2 plus the one bought.
    EXPECT_EQ(h->store().getInt("Shuffle"), 3);
    EXPECT_EQ(coinLabel->text, "0") << "the wallet's labels are told";
    EXPECT_EQ(purchaseSounds(), 1);

    // Now every entry is out of reach: a press changes nothing but says what is missing.
    h->frames(1);
    buy("Shop/EntryUndo1");
    ASSERT_NE(line("Shop/EntryUndo1", "Short"), nullptr);
    // The price of 10 against a balance of 0.
    EXPECT_EQ(line("Shop/EntryUndo1", "Short")->text, "Need 10 more coins");
    // Calls the purchase directly, past the button, so the refusal has to sit in Purchase() itself
    // and not only in the press.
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
    // Written straight to the store in the middle of the test; the entry must go by the new
    // balance at the next press.
    h->store().setInt("TotalCoins", 35);
    h->frames(1);
    // 35 goes to 25, 15 and 5; the fourth press is 5 coins short and changes neither count,
    // balance nor sound total.
    for (int i = 0; i < 4; ++i) buy("Shop/EntryUndo1");
    EXPECT_EQ(h->store().getInt("Undo"), 3) << "the fourth press finds 5 coins";
    EXPECT_EQ(h->store().getInt("TotalCoins"), 5);
    EXPECT_EQ(purchaseSounds(), 3);
}

TEST_F(Store, CountersStopAtTheLimitAndAnUnsetKeyRaisesTheEmptyKey) {
    open(1000);
    // Two below the limit, so a reward of 5 would overflow by 3. The count has to stop at the
    // maximum instead of wrapping negative.
    h->store().setInt("Hint", std::numeric_limits<int32_t>::max() - 2);
    buy("Gold/EntryHint5");
    EXPECT_EQ(h->store().getInt("Hint"), std::numeric_limits<int32_t>::max());
    // The full 60 is charged although only 2 of the 5 hints fit.
    EXPECT_EQ(h->store().getInt("TotalCoins"), 940);

    // Added by hand with only cost and reward set, so its key stays as constructed. The purchase
    // still goes through: 940 - 1 = 939.
    StoreItem& plain = *h->session().findPath("Canvas/TestStore")->addComponent<StoreItem>();
    plain.cost = 1;
    plain.reward = 2;
    plain.Purchase();
    EXPECT_EQ(h->store().getInt(""), 2);
    EXPECT_EQ(h->store().getInt("TotalCoins"), 939);
}

// Each entry says how many the player owns; a press with too few coins answers with
// the coins missing, on the entry pressed only, and the answer goes after a while.
TEST_F(Store, EntriesShowWhatIsOwnedAndAShortPressSaysHowManyCoinsAreMissing) {
    // Fourteen coins reach the undo at 10, but fall 1 short of the hint at 15 and 66 short of the
    // five shuffles at 80.
    open(14);
    EXPECT_EQ(line("Shop/EntryShuffle1", "Owned")->text, "You have 2");
    EXPECT_EQ(line("Gold/EntryShuffle5", "Owned")->text, "You have 2");
    EXPECT_EQ(line("Shop/EntryUndo1", "Owned")->text, "You have 0");
    EXPECT_EQ(line("Shop/EntryHint1", "Short"), nullptr);

    struct Case {
        const char* entry;
        const char* answer;
    };
    // One coin short and many, since the wording changes between "coin" and "coins".
    for (const Case& c :
         {Case{"Shop/EntryHint1", "Need 1 more coin"}, Case{"Gold/EntryShuffle5", "Need 66 more coins"}}) {
        SCOPED_TRACE(c.entry);
        buy(c.entry);
        ASSERT_NE(line(c.entry, "Short"), nullptr);
        EXPECT_EQ(line(c.entry, "Short")->text, c.answer);
        EXPECT_EQ(line(c.entry, "Owned"), nullptr) << "the answer stands in the owned line's place";
    }
    // This entry was never pressed, so the answers on the other two must not show here.
    EXPECT_EQ(line("Shop/EntryUndo1", "Short"), nullptr);
    EXPECT_EQ(h->store().getInt("TotalCoins"), 14);
    EXPECT_EQ(purchaseSounds(), 0);
    // Long enough for the answer to run out; the owned line then takes its place back.
    h->advance(2.6);
    EXPECT_EQ(line("Shop/EntryHint1", "Short"), nullptr);
    EXPECT_EQ(line("Shop/EntryHint1", "Owned")->text, "You have 0");

    // Affordable now: the press buys and the owned line shows the new count.
    h->store().setInt("TotalCoins", 100);
    buy("Shop/EntryHint1");
    EXPECT_EQ(line("Shop/EntryHint1", "Owned")->text, "You have 1");
    // Both tabs sell into the same counter, so a purchase in one must update the owned line in the
    // other.
    EXPECT_EQ(line("Gold/EntryHint5", "Owned")->text, "You have 1");
    EXPECT_EQ(purchaseSounds(), 1);
}

// The store's balance runs down to what is left after a purchase and the coins
// spent rise off it; coins that arrive show at once.
TEST_F(Store, TheStoreBalanceRunsDownOnAPurchase) {
    // Builds its own harness instead of calling open(): the running balance belongs to the real
    // store panel, reached here from the menu.
    h = std::make_unique<Harness>(HarnessOptions{
        .playerFlow = true, .preset = {{"FirstTimeGame", 1}, {"TotalCoins", 100}, {"Level", 3}}});
    h->throughBoot();
    h->advance(9);
    ASSERT_TRUE(h->session().click("Canvas/MainMenuPanel/Image/Store"));
    h->frames(2);
    Text* balance = h->gm().canvasmanager->TotalCoinsStore.get();
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->text, "100");
    ASSERT_TRUE(h->session().click("Canvas/store/SVShop/Entries/EntryShuffle1/Buy"));
    h->frames(1);
    // The stored balance drops at once; only the label lags behind it. One frame in, the label
    // must lie strictly between 80 and 100.
    EXPECT_EQ(h->store().getInt("TotalCoins"), 80);
    const int mid = std::stoi(balance->text);
    EXPECT_GT(mid, 80) << "not at once";
    EXPECT_LT(mid, 100);
    GameObject* spent = balance->gameObject().findChild("Spent");
    ASSERT_NE(spent, nullptr);
    EXPECT_EQ(spent->getComponent<Text>()->text, "-20");
    h->advance(1.0);
    EXPECT_EQ(balance->text, "80");
    EXPECT_EQ(balance->gameObject().findChild("Spent"), nullptr) << "faded and gone";
    // A rise is not animated: one frame later the label already shows the full 500.
    h->store().setInt("TotalCoins", 500);
    h->frames(1);
    EXPECT_EQ(balance->text, "500");
}

TEST_F(Store, ABoosterBoughtBeforePlayShowsOnItsBadge) {
    open(100);
    buy("Shop/EntryUndo1");
    h->frames(1);
    // Undo was preset to 0, so the 1 on the badge can only come from the purchase.
    EXPECT_EQ(h->gm().UndoText->text, "1");
}

}  // namespace
