// The state dump: one JSON document for tests, bug reports and outside checks.
#include <fstream>

#include "engine/log.h"
#include "game/ads/ads_manager.h"
#include "game/board/game_manager.h"
#include "game/board/objectscript.h"
#include "game/devtools/session.h"
#include "game/shell/canvas_manager.h"

using namespace eng;
using nlohmann::json;

namespace dev {

namespace {

// One tile as an object. Without an Objectscript the numbers read 0 and the flags false, so such a
// tile looks the same as one whose fields really hold those values. "screen" is the tile's world
// position converted to pixels, not canvas units.
json tileJson(World& w, GameObject& t) {
    auto* rec = t.getComponent<Objectscript>();
    Vec2 px = w.canvasToPixels(t.worldPosition());
    return {{"icon", tile::iconName(t)},        {"posx", rec ? rec->posx : 0},
            {"posy", rec ? rec->posy : 0},      {"objectID", rec ? rec->objectID : 0},
            {"pair", rec ? rec->pair : 0},      {"active", t.activeInHierarchy()},
            {"selected", rec && rec->Selected}, {"tweening", rec && rec->tweening},
            {"sibling", t.siblingIndex()},      {"screen", {{"x", px.x}, {"y", px.y}}}};
}

// Icon names in list order. An empty reference becomes null instead of being skipped, so an index
// in the array is still the slot's index in the list.
json names(const std::vector<ObjectRef>& list) {
    json a = json::array();
    for (auto& o : list) a.push_back(o ? json(tile::iconName(*o)) : json(nullptr));
    return a;
}

// Asks about the whole hierarchy: an object switched on under a hidden parent counts as not
// active, and so does an empty reference.
bool active(const ObjectRef& o) { return o && o->activeInHierarchy(); }

bool lit(const ObjectRef& star, const SpriteRef& fill) { return tile::showsSprite(star, fill); }

}  // namespace

// Builds the document from the live world without changing the game objects it reads. The frame,
// time, stored keys, ads and log are written on every call, while the other sections depend on
// which managers the scene has.
json Session::dump() const {
    World& w = *world_;
    json d;
    d["frame"] = w.time().frameCount;
    d["time"] = w.time().time;
    d["keys"] = w.store().all();
    // Without a game manager the "board", "tray", "clock" and "level" keys are left out
    // altogether, not set to null, so a reader has to test for them.
    if (GameManager* gm = game()) {
        json tiles = json::array();
        // Empty references are skipped here, unlike in names(), so a position in "tiles" need not
        // match the index in AllObjects. Inactive tiles are kept and marked by their "active"
        // flag.
        for (auto& t : gm->AllObjects)
            if (t) tiles.push_back(tileJson(w, *t));
        d["board"] = {
            {"container", gm->Gridobjectparent ? gm->Gridobjectparent->name : ""},
            {"NumberofObjects", gm->NumberofObjects},
            {"VarietyOfObjects", gm->VarietyOfObjects},
            {"gridLayoutOn", gm->Gridobjectparent && gm->Gridobjectparent->getComponent<GridLayout>() &&
                                 gm->Gridobjectparent->getComponent<GridLayout>()->enabled()},
            {"tiles", tiles}};
        // The tray parent's children are listed unfiltered, including ones still tweening or about
        // to be destroyed, which OpenTrayCopies leaves out. The list can therefore differ from
        // StackObjects.
        json trayChildren = json::array();
        if (gm->Stackobjectparent)
            for (GameObject* c : gm->Stackobjectparent->children()) trayChildren.push_back(tileJson(w, *c));
        // AnimationPoint is a two-number array of x and y in its parent's space, or null when
        // there is none.
        d["tray"] = {{"StackObjects", names(gm->StackObjects)},
                     {"sortedObjects", names(gm->sortedObjects)},
                     {"children", trayChildren},
                     {"AnimationPoint", gm->AnimationPoint ? json{gm->AnimationPoint->localPosition().x,
                                                                  gm->AnimationPoint->localPosition().y}
                                                           : json(nullptr)}};
        // Stays 0 when the bar or its Image is missing, so 0 means either an empty bar or no bar.
        float fill = 0;
        if (gm->TimeFillBar)
            if (auto* img = gm->TimeFillBar->getComponent<Image>()) fill = img->fillAmount();
        d["clock"] = {
            {"GameTime", gm->GameTime},
            {"GameStartingTime", gm->GameStartingTime},
            {"DropTimeSpeed", gm->DropTimeSpeed},
            {"BonusTimeAdded", gm->BonusTimeAdded},
            {"TimeCountdownStart", gm->TimeCountdownStart},
            {"BonusTimeAddedBool", gm->BonusTimeAddedBool},
            {"Hintcooldowntime", gm->Hintcooldowntime},
            {"fill", fill},
            {"stars",
             {lit(gm->star1, gm->starfill), lit(gm->star2, gm->starfill), lit(gm->star3, gm->starfill)}}};
        // A missing label gives an empty string, so the keys in this section are present whenever
        // the section is.
        d["level"] = {{"GainedCoins", gm->GainedCoins},
                      {"TrainingCounter", gm->TrainingCounter},
                      {"TotalElementsCounter", gm->TotalElementsCounter},
                      {"boosterLabels",
                       {{"UndoText", gm->UndoText ? gm->UndoText->text.value() : ""},
                        {"HintText", gm->HintText ? gm->HintText->text.value() : ""},
                        {"RefreshText", gm->RefreshText ? gm->RefreshText->text.value() : ""}}},
                      {"CoinText", gm->CoinText ? gm->CoinText->text.value() : ""},
                      {"handShown", active(gm->Hand)}};
    }
    // Looked up apart from the game manager, so "panels" can be present without "board" and the
    // other way round.
    if (auto* cm = w.findComponent<CanvasManager>(true)) {
        d["panels"] = {{"GamePlayPanel", active(cm->GamePlayPanel)}, {"pausepanel", active(cm->pausepanel)},
                       {"winpanel", active(cm->winpanel)},           {"failpanel", active(cm->failpanel)},
                       {"MainMenuPanel", active(cm->MainMenuPanel)}, {"Loading", active(cm->Loading)}};
    }
    AdsManager& ads = AdsManager::Instance();
    d["ads"] = {{"isLoadingInterstitial", ads.isLoadingInterstitial},
                {"shoulRequestInterstitial", ads.shoulRequestInterstitial},
                {"shouldRequestRewarded", ads.shouldRequestRewarded},
                {"IsRewardedAdAvailable", ads.IsRewardedAdAvailable()},
                {"startedDone", CanvasManager::StartedDone()}};
    // Every line the log holds is copied, in its order, with the error flag beside the text.
    json log = json::array();
    for (auto& l : Log::lines()) log.push_back({{"error", l.error}, {"text", l.text}});
    d["log"] = log;
    return d;
}

// Opening the file truncates it, so an earlier dump at that path is gone before the new one is
// built. A path that cannot be opened is logged and gives false.
bool Session::writeDump(const std::string& path) const {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        Log::error("Cannot write dump " + path);
        return false;
    }
    // Log lines may quote bytes from outside that are not UTF-8; they must not stop the dump.
    f << dump().dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    return static_cast<bool>(f);
}

}  // namespace dev
