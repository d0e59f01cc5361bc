/*
 * Drives a game frame by frame, with input coming from a script, from the built-in player or from
 * direct calls. Each frame injects what is due into the world and then lets the game run, so taps,
 * keys and wheel turns go through the world's input like a player's. The built-in player works in
 * stages: ads, menus and the pause panel come first, then the result panel, and only then a move
 * on the board. Its stages share nextPress_ to space out button presses, while nextTap_ paces the
 * moves.
 */
#include "game/devtools/session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/log.h"
#include "engine/store.h"
#include "game/ads/ads_manager.h"
#include "game/ads/local/local_ad_host.h"
#include "game/ads/local/local_ad_screen.h"
#include "game/board/game_manager.h"
#include "game/board/objectscript.h"
#include "game/common/daily.h"
#include "game/common/daily_run.h"
#include "game/common/prefs.h"
#include "game/devtools/autoplay.h"
#include "game/play/tips.h"
#include "game/shell/canvas_manager.h"
#include "game/shell/sounds_manager.h"
#include "game/shell/vfx_controller.h"

using namespace eng;

namespace dev {

namespace {
// A person taps carelessly only while the tray holds at most this many odd copies.
constexpr int kCarelessTrayRoom = 4;
}  // namespace

// The order of the members matters here. game_ takes the start options from `options` before the
// move into options_ empties it, and playerRandom_ is seeded from the member options_, which has
// to be set by then.
Session::Session(Backend& backend, KeyValueStore& store, SessionOptions options,
                 std::unique_ptr<GameContext> context)
    : game_(backend, store, options, std::move(context)),
      world_(&game_.world()),
      options_(std::move(options)),
      playerRandom_(options_.autoplaySeed) {
    nextTap_ = options_.autoplayPace;
    Tips::enabled() = options_.tips && !options_.autoplay;
}

Session::~Session() = default;

GameManager* Session::game() const { return world_->findComponent<GameManager>(true); }

// Script and autoplay go before game_.frame() so that their input is already waiting when the game
// runs. A script's quit sets finished_, which keeps autoplay from acting in that same frame,
// though the frame itself is still run.
void Session::frame() {
    applyBackgroundEffect();
    runScript();
    if (options_.autoplay && !finished_) autoplayStep();
    game_.frame();
}

void Session::frames(int n) {
    for (int i = 0; i < n && !finished(); ++i) frame();
}

void Session::advance(double seconds) {
    // The small slack absorbs rounding in the summed frame times. One second at 1/60 s a frame
    // should take 60 frames, and a sum just short of 1 would otherwise cost a 61st.
    double end = world_->time().realtimeSinceStartup + seconds - 1e-6;
    while (world_->time().realtimeSinceStartup < end && !finished()) frame();
}

// "Canvas/winpanel/Image/Next" is split into the root "Canvas" and the path below it. Several
// roots may share a name, so a root without the rest of the path does not end the search. Roots
// waiting to be destroyed are passed over, so an outgoing scene's object is not picked by its
// name.
GameObject* Session::findPath(const std::string& path) const {
    size_t slash = path.find('/');
    std::string root = path.substr(0, slash);
    for (GameObject* r : world_->roots()) {
        if (r->name != root || r->destroyPending()) continue;
        if (slash == std::string::npos) return r;
        if (GameObject* o = r->findPath(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

void Session::tapAt(Vec3 worldPos) {
    Vec2 px = world_->canvasToPixels(worldPos);
    world_->injectInput({InputType::PointerDown, px.x, px.y});
    world_->injectInput({InputType::PointerUp, px.x, px.y});
}

// Only tiles active in the hierarchy count, so a hidden tile with the same column and row is
// passed over.
bool Session::tapTile(int posx, int posy) {
    GameManager* gm = game();
    if (!gm) return false;
    for (auto& t : gm->AllObjects) {
        if (!t || !t->activeInHierarchy()) continue;
        auto* rec = t->getComponent<Objectscript>();
        if (rec->posx == posx && rec->posy == posy) {
            tapAt(t->worldPosition());
            return true;
        }
    }
    return false;
}

// True means that the object was found and a tap sent to its position. Whether anything there took
// the tap is not known yet, since the input is handled in a later step.
bool Session::click(const std::string& path) {
    GameObject* o = findPath(path);
    if (!o) return false;
    tapAt(o->worldPosition());
    return true;
}

bool Session::key(const std::string& name) {
    if (name == "back") {
        world_->injectInput({InputType::BackKeyUp});
        return true;
    }
    // For "shift+a" the first 6 characters are dropped and "a" is looked up, with Shift marked on
    // the event.
    const bool shift = name.rfind("shift+", 0) == 0;
    const Key k = keyNamed(shift ? name.substr(6) : name);
    if (k == Key::None) return false;
    InputEvent e{InputType::KeyDown};
    e.key = k;
    e.shift = shift;
    world_->injectInput(e);
    return true;
}

void Session::type(const std::string& text) {
    InputEvent e{InputType::TextInput};
    e.text = text;
    world_->injectInput(e);
}

// Runs every line due by now, so several can go in one frame, and a line whose time falls between
// two frames runs at the later one. The script has to be sorted by time, because the loop stops at
// the first line still ahead. Lines due in the same frame as a quit but after it still run.
void Session::runScript() {
    const double now = world_->time().realtimeSinceStartup;
    while (nextLine_ < options_.script.size() && options_.script[nextLine_].at <= now + 1e-9) {
        const ScriptLine& l = options_.script[nextLine_++];
        if (l.action == "tap-tile") {
            if (!tapTile(l.x, l.y))
                Log::error("script line " + std::to_string(l.lineNumber) + ": no shown tile at column " +
                           std::to_string(l.x) + ", row " + std::to_string(l.y));
        } else if (l.action == "click") {
            if (!click(l.arg))
                Log::error("script line " + std::to_string(l.lineNumber) + ": no object " + l.arg);
        } else if (l.action == "key") {
            key(l.arg);
        } else if (l.action == "type") {
            type(l.arg);
        } else if (l.action == "dump") {
            writeDump(l.arg);
        } else if (l.action == "screenshot") {
            screenshot(l.arg);
        } else if (l.action == "quit") {
            finished_ = true;
        }
    }
}

bool Session::autoplayCloseAd() {
    LocalAdHost* host = LocalAdHost::Live();
    if (!host || !host->showingFullScreen()) return false;
    const double now = world_->time().realtimeSinceStartup;
    // Still true while waiting: the ad is up, so autoplayStep must not go on to the menus or the
    // board.
    if (now + 1e-9 < nextPress_) return true;
    const LocalAdScreen& ad = *host->screens().front();
    // The reward close button is tried before the plain one, and the break keeps it to one tap a
    // turn. With neither shown yet, nothing is pressed and the next frame looks again.
    for (GameObject* button : {ad.rewardCloseButton(), ad.closeButton()})
        if (button && button->activeInHierarchy()) {
            tapAt(button->worldPosition());
            nextPress_ = now + 0.5;
            break;
        }
    return true;
}

// Gives true only once the play panel is shown, so the frames after pressing Play still count as
// not playing. playPressed_ is set only when the button was found and is not reset, so Play is
// pressed once a session.
bool Session::autoplayIntoPlay() {
    auto* cm = world_->findComponent<CanvasManager>(true);
    if (!cm) return false;  // still on the splash
    if (IsShown(cm->GamePlayPanel)) return true;
    // As a player would: accept the privacy notice, put an update off, press Play once.
    const double now = world_->time().realtimeSinceStartup;
    if (now + 1e-9 < nextPress_) return false;
    nextPress_ = now + 0.5;
    if (IsShown(cm->privacypanel))
        click("Canvas/privacypanel/Image/Accept");
    else if (IsShown(cm->updatepanel))
        click("Canvas/updatepanel/Image/Later");
    else if (IsShown(cm->MainMenuPanel) && !playPressed_ && click("Canvas/MainMenuPanel/Image/Play"))
        playPressed_ = true;
    return false;
}

bool Session::autoplayResume() {
    // A lost focus (another window opened on the display) paused the level: a player
    // back at it presses Resume, whether or not the window has the focus again.
    auto* cm = world_->findComponent<CanvasManager>(true);
    const bool paused = cm && IsShown(cm->pausepanel);
    const double now = world_->time().realtimeSinceStartup;
    // Not at once: a player takes in the panel first.
    if (paused && !pauseSeen_) nextPress_ = std::max(nextPress_, now + 0.5);
    pauseSeen_ = paused;
    if (!paused) return false;
    if (now + 1e-9 < nextPress_) return true;
    nextPress_ = now + 0.5;
    click("Canvas/pausepanel/Image/Resume");
    return true;
}

// One turn of the built-in player. Each stage returns early while it has something to handle, so
// their order is their priority: an ad is dealt with before the panels, and a result before any
// move.
void Session::autoplayStep() {
    if (autoplayCloseAd()) return;
    if (!autoplayIntoPlay()) return;
    if (autoplayResume()) return;
    GameManager* gm = game();
    if (!gm) return;
    if (gm->AllObjects.empty()) return;
    CanvasManager* cm = gm->canvasmanager.get();
    // Two clocks are in use. nextTap_, levelStart_ and autoplayEndsAt_ are on time().time, while
    // nextPress_ is on realtimeSinceStartup, so a value from one must not be compared with the
    // other.
    const double now = world_->time().time;
    bool won = cm && cm->winpanel && cm->winpanel->activeInHierarchy();
    bool failed = cm && cm->failpanel && cm->failpanel->activeInHierarchy();
    const bool dailyEnd = gm->Daily && cm && IsShown(cm->dailypanel);
    // The conditional picks which of the two flags to set. After this the daily board's end goes
    // through the same steps as a level's.
    if (dailyEnd) (DailyRun::current().won ? won : failed) = true;
    if (won || failed) {
        // The last level's result: the run goes on for the hold (the panel settles).
        if (resultTaken_ && levelsDone_ >= options_.autoplayLevels) {
            finished_ = now + 1e-9 >= autoplayEndsAt_;
            return;
        }
        // The panel stays up for many frames, so resultTaken_ makes the line and the count happen
        // once a level.
        if (!resultTaken_) {
            int stars = 0;
            if (won) stars = dailyEnd ? DailyRun::current().stars : LitWinStars(*cm);
            char line[240];
            std::snprintf(
                line, sizeof line,
                "level=%d outcome=%s stars=%d coins=%d time=%.1f undos=%d hints=%d shuffles=%d scrolls=%d "
                "reason=%s",
                autoplayLevel_, won ? "won" : "failed", stars, gm->GainedCoins, now - levelStart_, undos_,
                hints_, shuffles_, scrolls_, won ? "none" : FailTag(*gm));
            autoplayResult_ = line;
            // The daily board's line names its day, its moves and its code instead.
            if (dailyEnd) {
                const DailyRun& run = DailyRun::current();
                autoplayResult_ =
                    "daily=" + daily::DateText(run.day) + " outcome=" + (won ? "won" : "failed") +
                    " stars=" + std::to_string(run.stars) + " moves=" + std::to_string(run.taps.size()) +
                    " time=" + daily::TimeText(run.result().ticks()) +
                    " reason=" + (won ? "none" : FailTag(*gm)) + "\ncode=" + daily::EncodeCode(run.result());
            }
            resultTaken_ = true;
            // The later time wins, so the reading time never shortens a wait that an earlier press
            // has already set.
            nextPress_ =
                std::max(nextPress_, world_->time().realtimeSinceStartup + options_.autoplayReadResult);
            ++levelsDone_;
            if (levelsDone_ >= options_.autoplayLevels) {
                // With a hold of 2 and a result at 30, the check at the top of this block finishes
                // the run at the first frame from 32 on. Without a hold it is finished now.
                autoplayEndsAt_ = now + options_.autoplayHold;
                finished_ = options_.autoplayHold <= 0;
                return;
            }
            // A long run writes each level's line as it comes (the last one is main's).
            std::printf("%s\n", autoplayResult_.c_str());
            std::fflush(stdout);
        }
        // On to the next level as a player would, once the panel takes the press.
        const double real = world_->time().realtimeSinceStartup;
        if (real + 1e-9 < nextPress_) return;
        nextPress_ = real + 0.5;
        if (dailyEnd)
            click("Canvas/dailypanel/Image/Again");
        else
            click(won ? "Canvas/winpanel/Image/Next" : "Canvas/failpanel/Image/Retry");
        return;
    }
    // Getting here means no result panel is up any more, so the next level has begun.
    if (resultTaken_) {
        // The reloaded scene's level: its own count of moves and its own clock.
        resultTaken_ = false;
        // 0 marks the level as not yet read, so the block below reads its number and starts its
        // clock in this same turn.
        autoplayLevel_ = 0;
        undos_ = hints_ = shuffles_ = scrolls_ = 0;
        nextTap_ = now + nextGap();
    }
    if (autoplayLevel_ == 0) {
        autoplayLevel_ = prefs::GetInt(keys::Level);
        levelStart_ = now;
        // Through the menu, the first tap comes one pace after play begins.
        if (options_.level == 0) nextTap_ = now + nextGap();
    }
    if (now + 1e-9 < nextTap_) return;
    // Set before the move is chosen, so a turn that finds nothing to do also waits out a full gap
    // instead of searching again on each frame.
    nextTap_ = now + nextGap();
    const AutoplayPlayer player = options_.autoplayPlayer;
    // For Person the share is drawn before the tray is looked at, so each due move uses up one
    // draw whatever the tray holds; changing the order would change the game a seed gives. With a
    // share of 0.1, a draw below 0.1 makes a careless tap. When no tile is in view, the careful
    // choice below is used instead, for Random too.
    if (player == AutoplayPlayer::Random ||
        (player == AutoplayPlayer::Person &&
         std::uniform_real_distribution<double>(0, 1)(playerRandom_) < options_.autoplayMissShare &&
         OpenTrayCopies(*gm) <= kCarelessTrayRoom))
        if (tapAnyTile(*gm)) return;
    const AutoplayMove move = ChooseAutoplayMove(*gm, options_.autoplayBoosters, shuffles_);
    // Nothing careful to do (a tray crowded with odd ones), or a search that only turns
    // back the way it came: a person taps something.
    const bool scroll = move.kind == AutoplayMove::Kind::Scroll;
    // Scrolls in opposite directions have a negative product: 2 rows and then -2 give -4. After a
    // move that was no scroll the stored value is 0, so the first scroll of a search never counts
    // as turning back.
    const bool turnsBack = scroll && lastScrollRows_ * move.rows < 0;
    lastScrollRows_ = scroll ? move.rows : 0;
    if (player == AutoplayPlayer::Person && scroll && (move.rows == 0 || turnsBack) && tapAnyTile(*gm)) {
        // The scroll was not made, so the next one must not be measured against it.
        lastScrollRows_ = 0;
        return;
    }
    switch (move.kind) {
        case AutoplayMove::Kind::None:
            break;
        case AutoplayMove::Kind::Tap:
            tapAt(move.tile->worldPosition());
            break;
        case AutoplayMove::Kind::Scroll:
            // The wheel over the board, as a player's mouse would do it.
            if (GameObject* area = gm->Gridobjectparent ? gm->Gridobjectparent->parent() : nullptr) {
                Vec2 px = world_->canvasToPixels(area->worldPosition());
                world_->injectInput({InputType::PointerMove, px.x, px.y});
                world_->injectInput({InputType::Wheel, px.x, px.y, move.rows});
            }
            ++scrolls_;
            break;
        case AutoplayMove::Kind::Undo:
            pressBooster("Undo", undos_);
            break;
        case AutoplayMove::Kind::Hint:
            pressBooster("Hint", hints_);
            break;
        case AutoplayMove::Kind::Shuffle:
            pressBooster("Shuffle", shuffles_);
            break;
    }
}

// Steady returns before any draw, so its timing does not depend on the seed. Person and Random
// first draw whether this gap is a pause.
double Session::nextGap() {
    if (options_.autoplayPlayer == AutoplayPlayer::Steady) return options_.autoplayPace;
    if (std::uniform_real_distribution<double>(0, 1)(playerRandom_) < options_.autoplayPauseShare)
        return std::uniform_real_distribution<double>(4, 8)(playerRandom_);
    // A normal draw of 0 gives exactly the pace, which makes it the median. With a pace of 0.8 and
    // a spread of 0.35, a draw of 1 gives about 1.14 s and a draw of -1 about 0.56 s, so a gap can
    // stretch but never falls to zero or below.
    return options_.autoplayPace *
           std::exp(options_.autoplaySpread * std::normal_distribution<double>(0, 1)(playerRandom_));
}

bool Session::tapAnyTile(GameManager& gm) {
    const std::vector<GameObject*> tiles = TilesInView(gm);
    // Has to come before the draw: both bounds are inclusive, and size() - 1 on an empty list
    // would wrap to a huge index.
    if (tiles.empty()) return false;
    const auto pick = std::uniform_int_distribution<size_t>(0, tiles.size() - 1)(playerRandom_);
    tapAt(tiles[pick]->worldPosition());
    return true;
}

void Session::applyBackgroundEffect() {
    if (options_.backgroundEffect < 0) return;
    auto* vfx = world_->findComponent<vfxController>(true);
    // backgroundSetOn_ remembers which object got the effect. A new scene brings another
    // controller object, which no longer matches, so the effect is set again there, and only once.
    if (!vfx || backgroundSetOn_.get() == &vfx->gameObject()) return;
    backgroundSetOn_ = ObjectRef(&vfx->gameObject());
    vfx->ChangedBgFx(options_.backgroundEffect);
}

// `used` is the caller's counter for this booster and goes up only when the button was found. The
// counts end up in the result line, and the one for shuffles is also handed to ChooseAutoplayMove.
void Session::pressBooster(const std::string& name, int& used) {
    if (click("Canvas/GamePlayPanel/Image/" + name)) ++used;
}

bool Session::screenshot(const std::string& path) {
    Renderer* r = world_->backend().renderer();
    if (!r) {
        Log::error("No renderer: cannot write screenshot " + path);
        return false;
    }
    // The frame on screen may predate the latest changes: draw it now, kept for reading.
    r->keepNextFrame();
    // Has to stand between the two renderer calls: keepNextFrame applies to the frame drawn here,
    // and saveScreenshot then reads that frame.
    world_->render();
    return r->saveScreenshot(path);
}

}  // namespace dev
