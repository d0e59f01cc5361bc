// Tile Trio: command line and backend choice; the game itself is app::Game.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset_folders.h"
#include "engine/headless/headless_backend.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/store.h"
#include "game/app/game.h"
#include "game/common/daily.h"
#include "game/common/language.h"
#include "game/common/progress_code.h"
#include "game/devtools/replay.h"
#include "game/devtools/session.h"
#include "game/scenes/decor_parts.h"
#include "game/shell/progress_transfer.h"

// Where an installed copy finds its assets (the build sets both).
#ifndef TT_RELATIVE_DATA_DIR
#define TT_RELATIVE_DATA_DIR ""
#endif
#ifndef TT_FIXED_DATA_DIR
#define TT_FIXED_DATA_DIR ""
#endif

namespace {

// Printed to standard output by --help and to standard error after a wrong option. The defaults
// and ranges live in Options and parse, so a change there has to be repeated here.
const char* kUsage =
    "usage: tiletrio [options]\n"
    "  --data-dir DIR        where progress is stored (default: $XDG_DATA_HOME/tiletrio)\n"
    "  --seed N              random seed, for a repeatable run\n"
    "  --headless            run without a window (fixed 60 frames per second)\n"
    "  --frames N            stop after N frames\n"
    "  --screenshot FILE.png write the last frame to a PNG\n"
    "  --dump FILE           write the game state as JSON at the end\n"
    "  --level N             open on level N (a developer convenience)\n"
    "  --daily               open on today's daily board\n"
    "  --date YYYY-MM-DD     take this day as today (the daily board's day)\n"
    "  --replay CODE         check a daily result code headless: replays its taps on its\n"
    "                        day's board and prints whether the result holds (exit 0: it\n"
    "                        holds; 1: it does not; 3: the code cannot be read)\n"
    "  --script FILE         drive the run from a script of timed lines\n"
    "  --autoplay            let a simple built-in player play the level\n"
    "  --autoplay-pace SEC   seconds between autoplay taps (default 0.8)\n"
    "  --autoplay-boosters   the built-in player also uses its stored boosters\n"
    "  --autoplay-player P   steady (default): a move every pace; person: gaps vary around the\n"
    "                        pace with pauses and careless taps; random: taps any tile\n"
    "  --autoplay-levels N   autoplay N levels in this one process (Next or Retry after each)\n"
    "  --autoplay-hold SEC   run on SEC seconds after the level ends (default 0)\n"
    "  --autoplay-read SEC   look SEC seconds at a result panel before Next or Retry\n"
    "  --background NAME     start with a background effect: none, sparkles, snow, blossoms\n"
    "  --ad-network FILE     settings of the local ad network (fill, latency, failures);\n"
    "                        headless runs show ads only with this option\n"
    "  --settings FILE       the game's settings file (web addresses, publisher id, share texts)\n"
    "                        instead of the shipped assets/GameSettings.json\n"
    "  --services URL        base address of every web service (version check, house ads)\n"
    "  --realtime            headless: pace the fixed frames to the wall clock, so real-time\n"
    "                        waits take real seconds and outside servers can answer\n"
    "  --dev                 show the developer's button on the main menu\n"
    "  --lang CODE           speak this language (en, de, fr, ...) whatever the system and\n"
    "                        the settings say\n"
    "  --renderer NAME       auto (default), software or accelerated: auto draws in software\n"
    "                        where the GL driver itself draws on the CPU (llvmpipe)\n"
    "  --fixed-step          window: every frame covers 1/60 s and the next one starts once it\n"
    "                        is presented, so a long run plays as fast as the window draws\n"
    "  --assets DIR          the game's assets folder (default: beside the program, then the\n"
    "                        installed data folder)\n"
    "  --fullscreen          open the window full screen (F11 or Alt+Enter toggles it)\n"
    "  --import FILE         open on the question whether to import the progress file FILE\n"
    "  --export FILE         write the stored progress to the progress file FILE and stop\n"
    "  --version             print the name and version\n"
    "  --help                show this text\n";

// The command line as parse understood it. Some defaults double as "not given": frames -1, level 0
// and background -1 lie outside what parse accepts, and date is an empty optional. A seed of 0 is
// a legal value, so seedGiven records separately whether --seed was there.
struct Options {
    std::string dataDir, screenshot, dump, script, adNetwork, settings, services, assets, importFile,
        exportFile, replay, lang;
    bool daily = false, replayGiven = false;
    std::optional<int> date;
    bool headless = false, autoplay = false, boosters = false, seedGiven = false, realtime = false,
         dev = false, fixedStep = false, fullscreen = false;
    long frames = -1;
    long level = 0;
    unsigned long long seed = 0;
    double pace = 0.8;
    dev::AutoplayPlayer player = dev::AutoplayPlayer::Steady;
    long levels = 1;
    eng::sdl::RendererChoice renderer = eng::sdl::RendererChoice::Auto;
    double hold = 0;
    double read = 0;
    int background = -1;
};

// Reports a bad command line and ends the process with status 2, where a run that fails gives 1.
// It does not return, which is why parseLong and parseSeconds may end in a call to it without a
// return statement.
[[noreturn]] void usage(const std::string& why) {
    std::cerr << "tiletrio: " << why << "\n" << kUsage;
    std::exit(2);
}

// Accepts the text only if stol consumed all of it and the number lies from lo to hi, both
// included. For --frames, "12" gives 12, while "12x" stops after 2 of 3 characters and "0" is
// below 1, so both end in usage. Text without a number, or a number too large for a long, makes
// stol throw and leads to the same message.
long parseLong(const std::string& opt, const std::string& v, long lo, long hi) {
    try {
        size_t used = 0;
        long n = std::stol(v, &used);
        if (used == v.size() && n >= lo && n <= hi) return n;
    } catch (const std::exception&) {}
    usage(opt + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" +
          v + "'");
}

// The same scheme as parseLong, for fractions. "nan" is refused because its comparisons with lo
// and hi are false, and "inf" because it exceeds hi.
double parseSeconds(const std::string& opt, const std::string& v, double lo, double hi) {
    try {
        size_t used = 0;
        double s = std::stod(v, &used);
        if (used == v.size() && s >= lo && s <= hi) return s;
    } catch (const std::exception&) {}
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", lo, hi);
    usage(opt + " takes seconds from " + range + ", not '" + v + "'");
}

// Walks the arguments once from left to right, so a value given twice keeps the later one. Wrong
// input ends the process inside usage; --help and --version end it with status 0 before later
// arguments are looked at.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option; call it once per option. The text itself is not judged here:
        // "--dump --daily" names a dump file "--daily".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else if (a == "--version") {
            std::cout << "Tile Trio " << eng::platform::applicationVersion() << "\n";
            std::exit(0);
        } else if (a == "--assets") {
            o.assets = value();
            if (o.assets.empty()) usage("--assets needs a directory");
        } else if (a == "--import") {
            o.importFile = value();
            if (o.importFile.empty()) usage("--import needs a file");
        } else if (a == "--export") {
            o.exportFile = value();
            if (o.exportFile.empty()) usage("--export needs a file");
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--data-dir") {
            o.dataDir = value();
            if (o.dataDir.empty()) usage("--data-dir needs a directory");
        } else if (a == "--seed") {
            std::string v = value();
            try {
                size_t used = 0;
                o.seed = std::stoull(v, &used);
                // stoull accepts a minus sign and wraps the number round, so "-1" would become the
                // largest seed. The throw lands in the catch just below, which gives a sign,
                // trailing text and an unreadable number the same message. An empty text has
                // already thrown in stoull, so v[0] exists.
                if (used != v.size() || v[0] == '-') throw std::invalid_argument(v);
            } catch (const std::exception&) {
                usage("--seed takes a whole number, not '" + v + "'");
            }
            o.seedGiven = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            o.frames = parseLong(a, value(), 1, 100000000);
        } else if (a == "--screenshot") {
            o.screenshot = value();
            // The length is tested first because the subtraction needs at least four characters. A
            // bare ".png" has 4 and is refused; "a.png" with 5 is the shortest name that passes.
            if (o.screenshot.size() < 5 || o.screenshot.substr(o.screenshot.size() - 4) != ".png")
                usage("--screenshot takes a file name ending in .png");
        } else if (a == "--dump") {
            o.dump = value();
        } else if (a == "--level") {
            o.level = parseLong(a, value(), 1, 100000);
        } else if (a == "--daily") {
            o.daily = true;
        } else if (a == "--date") {
            const std::string v = value();
            o.date = daily::ParseDate(v);
            if (!o.date)
                usage("--date takes a real day from 2000-01-01 to 2999-12-31 as YYYY-MM-DD, not '" + v + "'");
        } else if (a == "--replay") {
            o.replay = value();
            o.replayGiven = true;
        } else if (a == "--script") {
            o.script = value();
        } else if (a == "--ad-network") {
            o.adNetwork = value();
        } else if (a == "--settings") {
            o.settings = value();
        } else if (a == "--services") {
            o.services = value();
            if (o.services.rfind("https://", 0) != 0 && o.services.rfind("http://", 0) != 0)
                usage("--services takes an http:// or https:// address, not '" + o.services + "'");
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--renderer") {
            const std::string v = value();
            auto choice = eng::sdl::ParseRendererChoice(v);
            if (!choice) usage("--renderer takes auto, software or accelerated, not '" + v + "'");
            o.renderer = *choice;
        } else if (a == "--fixed-step") {
            o.fixedStep = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--lang") {
            o.lang = value();
            // Checked while parsing, so that language::Force later gets a code that ByCode knows.
            if (!language::ByCode(o.lang)) {
                std::string codes;
                for (const language::Language& l : language::Shipped())
                    codes += std::string(codes.empty() ? "" : ", ") + l.code;
                usage("--lang takes one of " + codes + ", not '" + o.lang + "'");
            }
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--autoplay-boosters") {
            // The boosters, levels, player, read and hold options switch autoplay on by
            // themselves, so --autoplay need not be given as well.
            o.autoplay = true;
            o.boosters = true;
        } else if (a == "--autoplay-levels") {
            o.autoplay = true;
            o.levels = parseLong(a, value(), 1, 100000);
        } else if (a == "--autoplay-player") {
            o.autoplay = true;
            const std::string v = value();
            if (v == "steady")
                o.player = dev::AutoplayPlayer::Steady;
            else if (v == "person")
                o.player = dev::AutoplayPlayer::Person;
            else if (v == "random")
                o.player = dev::AutoplayPlayer::Random;
            else
                usage("--autoplay-player takes steady, person or random, not '" + v + "'");
        } else if (a == "--autoplay-pace") {
            // Sets the pace and leaves autoplay as it is. The shortest pace is 0.05 seconds,
            // whereas the read and hold times may be 0.
            o.pace = parseSeconds(a, value(), 0.05, 60);
        } else if (a == "--autoplay-read") {
            o.autoplay = true;
            o.read = parseSeconds(a, value(), 0, 60);
        } else if (a == "--autoplay-hold") {
            o.autoplay = true;
            o.hold = parseSeconds(a, value(), 0, 60);
        } else if (a == "--background") {
            std::string v = value();
            o.background = scene::BackgroundEffectNamed(v);
            if (o.background < 0)
                usage("--background takes none, sparkles, snow or blossoms, not '" + v + "'");
        } else {
            usage("unknown option '" + a + "'");
        }
    }
    // Combinations are checked after the loop, when all the arguments are known, so their order
    // makes no difference.
    if (o.fixedStep && o.headless)
        usage("--fixed-step is for a window: a headless run always steps a fixed time");
    if (o.fullscreen && o.headless) usage("--fullscreen is for a window");
    if (o.daily && o.level > 0) usage("--daily and --level open different boards: give one of them");
    return o;
}

// What a run holds from its start to its end.
struct RunState {
    Options opt;
    std::string dataDir;
    std::unique_ptr<eng::FileStore> store;
    std::unique_ptr<eng::Backend> backend;
    // main fills exactly one of session and game. Both are built on the store and the backend, so
    // they stand after them here: members are destroyed in reverse order.
    std::unique_ptr<dev::Session> session;
    std::unique_ptr<app::Game> game;
};

// Kept outside main's locals and RunState because the callback given to app::Run sets it and main
// reads it after the RunState has been deleted.
int exitCode = 0;

// The end of a run: the developer's outputs, the window size, the last save.
int finish(RunState& run) {
    // Becomes 1 if an output or the save fails, but no failure cuts the steps short: after a
    // screenshot that cannot be written, the dump, the window size and the progress still get
    // their turn.
    int rc = 0;
    const Options& opt = run.opt;
    if (run.session) {
        if (!run.session->autoplayResult().empty())
            std::printf("%s\n", run.session->autoplayResult().c_str());
        if (!opt.screenshot.empty() && !run.session->screenshot(opt.screenshot)) rc = 1;
        if (!opt.dump.empty() && !run.session->writeDump(opt.dump)) rc = 1;
    }
    // The outputs above needed the session, so it goes only now. Session and game must be gone
    // before the backend and the store they were built on, and anything they still store while
    // closing is then covered by the commit below.
    run.session.reset();
    run.game.reset();
    // The next run opens the window at the size the player left it.
    if (run.backend)
        if (auto size = eng::sdl::windowSizeOf(*run.backend)) {
            std::string why;
            if (!eng::WriteWindowSize(run.dataDir, *size, why) && !why.empty())
                eng::Log::error("cannot keep the window size: " + why);
        }
    // Whether the commit worked is asked afterwards through hasUnsavedChanges. Lost progress makes
    // the status 1, while a window size that could not be kept is only logged.
    run.store->commit();
    if (run.store->hasUnsavedChanges()) {
        std::cerr << "tiletrio: the progress of this run could not be saved to " << run.store->path() << "\n";
        rc = 1;
    }
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before anything else and handed on in RunOptions, so it includes the time spent on
    // options, assets and opening the window.
    const auto started = std::chrono::steady_clock::now();
    Options opt = parse(argc, argv);

    if (opt.date) {
        const eng::platform::CalendarDate day = daily::DateOf(*opt.date);
        eng::platform::overrideLocalDate(&day);
    }
    dev::SessionOptions so;
    // The casts to int here and for the number of autoplay levels lose nothing: parse limits both
    // to 100000.
    so.level = static_cast<int>(opt.level);
    so.daily = opt.daily;
    so.autoplay = opt.autoplay;
    so.autoplayPace = opt.pace;
    so.autoplayBoosters = opt.boosters;
    so.autoplayPlayer = opt.player;
    // Without --seed this is 0, although eng::Random is then seeded from the clock.
    so.autoplaySeed = opt.seed;
    so.autoplayLevels = static_cast<int>(opt.levels);
    so.autoplayHold = opt.hold;
    so.autoplayReadResult = opt.read;
    so.backgroundEffect = opt.background;
    if (!opt.script.empty()) {
        std::string err;
        // Loaded before a store or a window is opened, so an unusable script ends the program with
        // status 2 ahead of both.
        auto lines = dev::loadScript(opt.script, err);
        if (!lines) usage(err);
        so.script = std::move(*lines);
    }

    // A settings file is small; a FIFO, a device or a directory of that name is refused.
    auto checkReadable = [](const std::string& path, const std::string& what) {
        // An empty path means the option was not given. The text read is thrown away: this is a
        // check in advance, so that a wrong path ends in usage and not in the middle of a run.
        // LoadSettings and UseLocalAds receive the paths later.
        if (path.empty()) return;
        std::string text, why;
        auto status = eng::platform::readSmallFile(path, 1024 * 1024, text, why);
        if (status == eng::platform::ReadStatus::Missing) usage("cannot read " + what + " " + path);
        if (status == eng::platform::ReadStatus::Refused)
            usage("cannot read " + what + " " + path + ": it " + why);
    };
    checkReadable(opt.adNetwork, "ad network settings");
    checkReadable(opt.settings, "the settings file");

    // seedGiven decides, not the value, so --seed 0 gives a repeatable run too.
    eng::Random::seed(opt.seedGiven ? opt.seed
                                    : static_cast<unsigned long long>(
                                          std::chrono::system_clock::now().time_since_epoch().count()));
    // Without its assets the game has no tiles to play (and an autoplay would never
    // end): a copy of the program that finds none says where it looked and stops.
    eng::AssetPlaces places;
    places.overridden = opt.assets;
    places.executableDir = eng::platform::executableDir();
    places.besideName = "assets";
    places.relativeData = TT_RELATIVE_DATA_DIR;
    places.fixedData = TT_FIXED_DATA_DIR;
    std::vector<std::string> looked;
    // The font is the marker: a folder counts only if it holds that file, so an empty assets
    // folder beside the program is passed over. looked collects the places tried, for the message
    // below.
    const std::optional<std::string> found = eng::FindAssetFolder(places, "fonts/ui.ttf", looked);
    if (!found) {
        std::string where;
        for (size_t i = 0; i < looked.size(); ++i) where += (i == 0 ? "" : ", nor at ") + looked[i];
        std::cerr
            << "tiletrio: the game's assets are not at " << where
            << (opt.assets.empty()
                    ? ": the program looks for its assets folder beside itself, then in its "
                      "installed data folder (run it from where it was built or installed, "
                      "or name the folder with --assets DIR)\n"
                    : ": the folder --assets names must hold the game's assets (fonts/ui.ttf among them)\n");
        return 1;
    }
    const std::string assets = *found;
    // Has to come before the window options below, which look sprites up through Resources.
    eng::Resources::setRoot(assets);
    const std::string font = assets + "/fonts/ui.ttf";
    // The game's context, configured by the command line before the game takes it over.
    auto context = std::make_unique<GameContext>();
    app::LoadSettings(opt.settings, opt.services);

    // A code is checked on a board and a store of its own: the player's progress is
    // neither read nor changed.
    if (opt.replayGiven) {
        eng::HeadlessBackend headless(1.0 / 60.0, nullptr);
        const dev::ReplayReport report = dev::ReplayCode(headless, opt.replay);
        std::fputs(dev::ReplayReportText(report).c_str(), stdout);
        std::fflush(stdout);
        // The read error is asked first, because a code that cannot be read has no result that
        // could hold or fail.
        const int rc = report.read.error != daily::CodeError::None ? 3 : report.holds() ? 0 : 1;
        eng::platform::endOfRun(rc);
        return rc;
    }

    const std::string dataDir = opt.dataDir.empty() ? eng::platform::defaultDataDir("tiletrio") : opt.dataDir;
    std::string err;
    std::unique_ptr<eng::FileStore> store = eng::FileStore::open(dataDir, err);
    if (!store) {
        std::cerr << "tiletrio: " << err << "\n";
        return 1;
    }

    // Returns before a backend is made, so an export opens no window and starts no game.
    if (!opt.exportFile.empty()) {
        // The file a player or a script carries to another copy; the file is the one
        // named, written whole or not at all.
        const std::string text =
            progress::FileText(progress::Capture(*store),
                               "Tile Trio progress, by version " + eng::platform::applicationVersion() + ".");
        std::string why;
        if (!eng::platform::writeFileAtomic(opt.exportFile, text, why)) {
            std::cerr << "tiletrio: cannot write " << opt.exportFile << ": " << why << "\n";
            return 1;
        }
        std::cout << "tiletrio: progress written to " << opt.exportFile << "\n";
        return 0;
    }
    // The file is read in the game, which says what is wrong with it, if anything.
    if (!opt.importFile.empty()) ProgressTransfer::ImportAtStart(opt.importFile);

    std::unique_ptr<eng::Backend> backend;
    if (opt.headless) {
        std::unique_ptr<eng::Renderer> renderer;
        // Rendering costs time: only a run that keeps pictures draws.
        bool wantsPictures = !opt.screenshot.empty();
        // The |= gathers over all lines, so one "screenshot" line anywhere in the script is enough
        // to get a renderer, even without --screenshot.
        for (auto& l : so.script) wantsPictures |= l.action == "screenshot";
        if (wantsPictures) {
            renderer = eng::sdl::makeOffscreenRenderer(540, 960, font, err);
            // A renderer that cannot be made is reported but does not stop the run: the backend
            // then gets a null one, just as in a run without pictures.
            if (!renderer) std::cerr << "tiletrio: " << err << "\n";
        }
        backend = std::make_unique<eng::HeadlessBackend>(1.0 / 60.0, std::move(renderer));
    } else {
        eng::sdl::WindowOptions wo;
        wo.fontPath = font;
        wo.renderer = opt.renderer;
        // Cuts game time loose from real time: each frame counts as 1/60 s, and with vsync off the
        // next one does not wait for the display. 600 frames are 10 s of game time, however long
        // they take to draw.
        if (opt.fixedStep) {
            wo.fixedStep = 1.0 / 60.0;
            wo.vsync = false;
        }
        wo.dataDir = dataDir;
        wo.iconPath = assets + "/ui/app_icon.png";
        // A name that gives no sprite is skipped, so a missing picture does not stop the start
        // here.
        for (const std::string& name : app::SlowFirstFrameSprites())
            if (eng::SpriteRef sprite = eng::Resources::sprite(name)) wo.decodeAhead.push_back(sprite->path);
        std::string why;
        wo.remembered = eng::ReadWindowSize(dataDir, why);
        if (!why.empty()) eng::Log::error(why);
        // A start opens as the player left the window: full screen or not.
        wo.fullscreen = opt.fullscreen || (wo.remembered && wo.remembered->fullscreen);
        // A failure ends the program with status 1 before a RunState exists, so finish is not
        // called and no window size is written.
        backend = eng::sdl::makeWindowBackend(wo, err);
        if (!backend) {
            std::cerr << "tiletrio: cannot open a window: " << err << "\n(try --headless)\n";
            return 1;
        }
    }

    // The desktop game's ads come from the local ad network; headless runs only ask
    // for them when given its settings.
    if (!opt.headless || !opt.adNetwork.empty()) app::UseLocalAds(opt.adNetwork);

    if (opt.dev) app::EnableDeveloperMode();
    // Done before the game is constructed, so that it starts in the forced language.
    if (!opt.lang.empty()) language::Force(opt.lang);
    // The developer's options run the game under the developer's tools; a player's
    // run is the game alone.
    const bool developerRun = so.level > 0 || so.daily || so.autoplay || !so.script.empty() ||
                              !opt.dump.empty() || !opt.screenshot.empty() || so.backgroundEffect >= 0;
    // Everything the run uses lives until its end, which in the browser comes after
    // main has returned.
    auto* run = new RunState{opt, dataDir, std::move(store), std::move(backend), nullptr, nullptr};
    // Exactly one of the two is made, and it takes over the context. --frames, --seed, --dev and
    // --lang are not part of developerRun, so on their own they start the plain game. An accepted
    // --background name is part of it, since its number is not negative.
    if (developerRun)
        run->session = std::make_unique<dev::Session>(*run->backend, *run->store, so, std::move(context));
    else
        run->game =
            std::make_unique<app::Game>(*run->backend, *run->store, app::StartOptions{}, std::move(context));
    app::RunOptions ro;
    ro.frames = opt.frames;
    ro.window = !opt.headless;
    ro.realtime = opt.realtime;
    ro.started = started;
    app::Runnable& runnable = run->session ? static_cast<app::Runnable&>(*run->session) : *run->game;
    app::Run(runnable, ro, [run](long) {
        // The order matters: finish needs the whole RunState, deleting it then releases the
        // backend and the store, and endOfRun gets the final status last. Code after app::Run must
        // not touch run or runnable, which may be gone by then.
        exitCode = finish(*run);
        delete run;
        eng::platform::endOfRun(exitCode);
    });
    // If the run ended inside app::Run, this is the status from finish. If main returns first, it
    // is still the initial 0, and the callback passes the real status to endOfRun.
    return exitCode;
}
