// Every screen and panel in every shipped language: no character drawn from no font,
// and no label whose text overflows its box (taller than it, or shrunk to its width
// below the floor); and every text of every table, on a screen or not, has its glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/catalog.h"
#include "engine/platform.h"
#include "engine/sdl/sdl_backend.h"
#include "game/common/display_prefs.h"
#include "game/common/texts.h"
#include "game/play/booster_offer.h"
#include "game/play/tips.h"
#include "game/shell/canvas_manager.h"
#include "game/shell/plain_dialog.h"
#include "game/shell/rewarded_ad_dialogs.h"
#include "game/shell/share_and_rate.h"
#include "support/harness.h"

using testing_support::Harness;
using namespace eng;
namespace fs = std::filesystem;

namespace {

// A label may shrink to fit a long word to this share of its designed size (at the
// text size of 100 %), no further; at a larger text size it may shrink back toward it.
constexpr float kShrinkFloor = 0.75f;

// Each code point comes out with a space before it, so the result can follow "no font has"
// directly: U+4E2D gives " U+4E2D". The cast makes the stream print a number instead of a
// character.
std::string hexOf(const std::u32string& chars) {
    std::ostringstream s;
    for (char32_t c : chars) s << " U+" << std::hex << std::uppercase << static_cast<uint32_t>(c);
    return s.str();
}

// Draws as the real renderer does, and judges each text it is given to draw.
class CheckingRenderer : public Renderer {
public:
    // Takes ownership of the real renderer. Every call is passed on to it, so the frame is the
    // same with or without the checks.
    explicit CheckingRenderer(std::unique_ptr<Renderer> inner) : inner_(std::move(inner)) {}
    std::string language, screen;
    // 1 is 100 %. The test sets it from the world before any frame is judged, since the shrink
    // floor is divided by it.
    float textScale = 1;                        // the player's text size
    // While a panel is still popping in its sizes are passing ones, so those frames are drawn
    // without being judged.
    bool judging = false;                       // only the frames drawn once a screen has settled
    // The key holds language, text and reason, the value the screen. emplace keeps the first
    // entry, so a label repeated on later screens is reported once.
    std::map<std::string, std::string> faults;  // what, where

    Vec2 outputSize() const override { return inner_->outputSize(); }
    void beginFrame(Color clear) override { inner_->beginFrame(clear); }
    void drawImage(const Sprite* s, const Rect& dst, Color tint, float fill) override {
        inner_->drawImage(s, dst, tint, fill);
    }
    void drawText(const std::string& utf8, const Rect& box, const TextStyle& style,
                  float pixelSize) override {
        inner_->drawText(utf8, box, style, pixelSize);
        // Invisible text is passed over. The negated comparison also turns away a NaN size, and a
        // size below 1 would make the percentage below meaningless or divide by zero.
        if (!judging || utf8.empty() || style.color.a == 0 || !(pixelSize >= 1)) return;
        const TextFit fit = inner_->fitText(utf8, box, style, pixelSize);
        std::string why;
        // One reason per text, missing glyphs first. For the width, take 60 px asked for at a text
        // scale of 1.5: the designed size is 40, the floor 0.75 * 60 / 1.5 = 30, so a fit of 28 is
        // a fault, reported as 70 %. A box without width is not held to the floor. For the height,
        // a 40 px fit may stand up to 10 px taller than its box.
        if (!fit.missing.empty())
            why = "no font has" + hexOf(fit.missing);
        else if (box.w > 0 && fit.pixelSize < kShrinkFloor * pixelSize / textScale)
            why = "shrunk to " + std::to_string(int(100 * fit.pixelSize * textScale / pixelSize)) +
                  " % of its size to fit " + std::to_string(int(box.w)) + " px across";
        // A line's height holds the font's leading: the letters may reach a little past a box.
        else if (fit.height > box.h + 0.25f * fit.pixelSize)
            why = std::to_string(int(fit.height)) + " px tall in a box of " + std::to_string(int(box.h));
        // Once a text and language, at the first screen it is seen on.
        if (!why.empty()) faults.emplace(language + ": \"" + Log::printable(utf8) + "\" " + why, screen);
    }
    // Measuring is not drawing, so a question about fit is answered without being judged.
    TextFit fitText(const std::string& utf8, const Rect& box, const TextStyle& style,
                    float pixelSize) override {
        return inner_->fitText(utf8, box, style, pixelSize);
    }
    // The parameter hides the member of the same name: this one is handed to the inner renderer,
    // the member only labels the faults.
    void setTextLanguage(const std::string& language) override { inner_->setTextLanguage(language); }
    void setClip(const Rect* clip) override { inner_->setClip(clip); }
    void endFrame() override { inner_->endFrame(); }
    bool saveScreenshot(const std::string& path) override { return inner_->saveScreenshot(path); }

private:
    std::unique_ptr<Renderer> inner_;
};

// The shipped tables' languages, English (the originals) first.
std::vector<std::string> shippedLanguages() {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code, a directory that cannot be read ends the loop instead of throwing, and
    // English alone is left. The stem ("de" of "de.po") becomes part of a test name, where
    // googletest takes only letters, digits and underscores.
    for (fs::directory_iterator it(TT_PO_DIR, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".po") out.push_back(it->path().stem().string());
    // Directory order is unspecified; sorting keeps the order of the tests the same from run to
    // run. English goes in afterwards so that it stays first.
    std::sort(out.begin(), out.end());
    out.insert(out.begin(), "en");
    return out;
}

// English has no table and gives null. The expectations do not stop the test: after a failed read
// or parse a catalog still comes back, and the failure is already recorded.
std::shared_ptr<const Catalog> catalogOf(const std::string& code) {
    if (code == "en") return nullptr;
    const std::string path = std::string(TT_PO_DIR) + "/" + code + ".po";
    std::string text, why, error;
    EXPECT_TRUE(platform::readAssetFile(path, Catalog::kMaxBytes, text, why)) << path << ": " << why;
    auto c = std::make_shared<Catalog>();
    std::vector<std::string> warnings;
    EXPECT_TRUE(c->parse(text, error, &warnings)) << path << ": " << error;
    // A warning from the parser counts as a failure too, so a shipped table has to parse without
    // any.
    for (const std::string& w : warnings) ADD_FAILURE() << path << ": " << w;
    return c;
}

// Clears the panels an earlier screen left up. GamePlayPanel is not in the list, so the level
// stays drawn underneath; a null reference is skipped.
void hideAll(CanvasManager& cm) {
    for (const ObjectRef& o :
         {cm.MainMenuPanel, cm.QuitPanel, cm.SettingPanel, cm.pausepanel, cm.winpanel, cm.failpanel,
          cm.privacypanel, cm.updatepanel, cm.store, cm.boosterOffer, cm.CreditsPanel, cm.Loading})
        if (o) o->setActive(false);
}

// Each screen: its name and how to bring it up over a level in play.
using Screen = std::pair<std::string, std::function<void(Harness&, CanvasManager&)>>;
std::vector<Screen> screens() {
    // Holds a pointer to the member, not the panel: the panel is looked up when the entry runs, on
    // the CanvasManager of that test, so the list can be built without one.
    auto panel = [](ObjectRef CanvasManager::*which) {
        return [which](Harness& h, CanvasManager& cm) {
            ShowPanel(cm.*which);
            h.advance(0.6);  // past the pop-in
        };
    };
    std::vector<Screen> out = {
        {"play", [](Harness& h, CanvasManager&) { h.frames(2); }},
        {"loading", panel(&CanvasManager::Loading)},
        {"privacy", panel(&CanvasManager::privacypanel)},
        {"update", panel(&CanvasManager::updatepanel)},
        {"menu", panel(&CanvasManager::MainMenuPanel)},
        {"quit", panel(&CanvasManager::QuitPanel)},
        {"settings", panel(&CanvasManager::SettingPanel)},
        {"credits", panel(&CanvasManager::CreditsPanel)},
        {"store", panel(&CanvasManager::store)},
        {"store gold",
         [](Harness& h, CanvasManager& cm) {
             ShowPanel(cm.store);
             h.session().click("Canvas/store/BG/Gold");
             h.advance(0.6);
         }},
        {"pause", panel(&CanvasManager::pausepanel)},
        {"win", panel(&CanvasManager::winpanel)},
        {"fail", panel(&CanvasManager::failpanel)},
    };
    for (const char* message :
         {rewarded::kNoVideoText, ShareAndRate::kCopiedText, ShareAndRate::kCopyFailedText,
          ShareAndRate::kShareFailedText, ShareAndRate::kUnavailableText})
        out.push_back({std::string("dialog \"") + message + "\"", [message](Harness& h, CanvasManager&) {
                           // Translated when the entry runs, with the test's catalog in use. The
                           // screen's name keeps the English original, so a report reads the same
                           // in every language.
                           PlainDialog::ShowMessage(texts::tr(message), nullptr);
                           h.advance(0.6);
                       }});
    for (const auto& entry :
         {std::pair{BoosterOffer::Kind::Undo, "undo"}, std::pair{BoosterOffer::Kind::Hint, "hint"},
          std::pair{BoosterOffer::Kind::Shuffle, "shuffle"}})
        // Named, not a structured binding: clang 14 takes no capture of one.
        out.push_back(
            {std::string("booster offer ") + entry.second, [kind = entry.first](Harness& h, CanvasManager&) {
                 h.world().findComponent<BoosterOffer>(true)->Open(kind);
                 h.advance(0.6);
             }});
    // These come last because hideAll does not put the tip card away: once up, it stays over
    // whatever is shown next. The text is set on the card directly, without waiting for play to
    // bring up the tip.
    for (int t = 0; t < Tips::kTipCount; ++t)
        out.push_back({"tip " + std::to_string(t), [t](Harness& h, CanvasManager&) {
                           Tips& tips = *h.world().findComponent<Tips>(true);
                           tips.card->setActive(true);
                           tips.card->findChild("Text")->getComponent<Text>()->text =
                               Tips::TextOf(static_cast<Tips::Tip>(t));
                           h.frames(2);
                       }});
    return out;
}

class LanguageCheck : public ::testing::TestWithParam<std::string> {};
class LanguageAndSize : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(LanguageAndSize, EveryScreenHasItsGlyphsAndFitsItsBoxes) {
    const auto [code, percent] = GetParam();
    // The catalog is in use before the harness starts the game, so texts looked up during the
    // start are translated too.
    texts::useCatalog(catalogOf(code), code);
    std::map<std::string, std::string> faults;
    {
        // The size goes in as a stored choice, the way a player's would. The check of textScale
        // below catches a size that was not taken up: 125 has to arrive as 1.25.
        Harness h{{.level = 6, .preset = {{"FirstTimeGame", 1}, {"TextSize", percent}}}};
        std::string error;
        auto inner = sdl::makeOffscreenRenderer(540, 960, std::string(TT_ASSET_DIR) + "/fonts/ui.ttf", error);
        ASSERT_TRUE(inner) << error;
        auto checking = std::make_unique<CheckingRenderer>(std::move(inner));
        // Taken before the pointer is moved into the backend. It may be used only until the
        // renderer is given up at the end of this block.
        CheckingRenderer& r = *checking;
        r.language = code + " at " + std::to_string(percent) + " %";
        r.textScale = h.world().textScale.value();
        EXPECT_FLOAT_EQ(r.textScale, percent / 100.0f);
        h.backend().setRenderer(std::move(checking));
        h.frames(2);
        CanvasManager& cm = *h.gm().canvasmanager.get();
        for (auto& [name, show] : screens()) {
            hideAll(cm);
            // Closes the dialog the previous entry may have opened, which hideAll does not reach.
            PlainDialog::CloseTopmost();
            show(h, cm);
            r.screen = name;
            r.judging = true;
            h.world().render();
            r.judging = false;
        }
        // Copied out while the renderer still exists; the report is put together after the harness
        // is gone.
        faults = r.faults;
        h.backend().setRenderer(nullptr);
    }
    texts::useCatalog(nullptr, "en");
    std::string all;
    for (const auto& [what, where] : faults) all += "\n  " + what + " (" + where + ")";
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts do not fit or lack glyphs:" << all;
}

// The translations of a PO file, as its msgstr lines give them (escapes of quotes,
// backslashes and line breaks undone).
std::vector<std::string> translationsIn(const std::string& code) {
    std::string text, why;
    // An unreadable file gives an empty list, which the caller's check on the count turns into a
    // failure.
    if (!platform::readAssetFile(std::string(TT_PO_DIR) + "/" + code + ".po", Catalog::kMaxBytes, text, why))
        return {};
    std::vector<std::string> out;
    std::istringstream in(text);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        // Matches plural lines as well, each as an entry of its own: for msgstr[1] "Moves" the cut
        // after the first space leaves "Moves" in its quotes.
        if (line.rfind("msgstr", 0) == 0) {
            inside = true;
            out.emplace_back();
            line = line.substr(line.find(' ') + 1);
        } else if (line.empty() || line[0] != '"') {
            // Any other unquoted line ends the entry, so the quoted lines continuing a msgid are
            // not taken for a translation.
            inside = false;
            continue;
        }
        if (!inside || line.size() < 2) continue;
        // Runs from 1 to the last but one character, leaving out the enclosing quotes.
        // Continuation lines are added to the same entry.
        for (size_t i = 1; i + 1 < line.size(); ++i) {
            // The bound keeps a backslash from swallowing the closing quote. An escape other than
            // n or t stands for its own character, so \" gives a plain quote.
            if (line[i] == '\\' && i + 2 < line.size()) {
                const char e = line[++i];
                out.back() += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                out.back() += line[i];
            }
        }
    }
    return out;
}

TEST_P(LanguageCheck, EveryTranslationHasItsGlyphs) {
    const std::string code = GetParam();
    if (code == "en") return;  // the originals are drawn on the screens
    std::string error;
    auto r = sdl::makeOffscreenRenderer(64, 64, std::string(TT_ASSET_DIR) + "/fonts/ui.ttf", error);
    ASSERT_TRUE(r) << error;
    r->setTextLanguage(code);
    const std::vector<std::string> all = translationsIn(code);
    // Without this, an empty list would pass with nothing checked.
    EXPECT_GT(all.size(), 10u);
    for (const std::string& t : all) {
        if (t.empty()) continue;
        // Only the missing glyphs are looked at, so the empty box and the size of 32 have no
        // bearing on the result.
        const TextFit fit = r->fitText(t, {0, 0, 0, 0}, {}, 32);
        EXPECT_TRUE(fit.missing.empty()) << "\"" << t << "\": no font has" << hexOf(fit.missing);
    }
}

// Every language is paired with every text size, and the names show both: "de" at 125 becomes
// de_125.
INSTANTIATE_TEST_SUITE_P(
    Shipped, LanguageAndSize,
    ::testing::Combine(::testing::ValuesIn(shippedLanguages()),
                       ::testing::ValuesIn(display::kTextSizes.begin(), display::kTextSizes.end())),
    [](const auto& info) { return std::get<0>(info.param) + "_" + std::to_string(std::get<1>(info.param)); });
INSTANTIATE_TEST_SUITE_P(Shipped, LanguageCheck, ::testing::ValuesIn(shippedLanguages()),
                         [](const auto& info) { return info.param; });

}  // namespace
