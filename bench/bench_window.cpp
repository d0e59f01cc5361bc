// Figures of the real window: a level-449 frame with vsync off (wall time and CPU time
// over all threads, the GL driver's included), the windowed start, and the CPU an idle
// window costs. They need a display (scripts/bench starts Xvfb when there is none)
// and skip without one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/store.h"
#include "game/devtools/session.h"

#if defined(__unix__)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace {

bool haveDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "dummy" || std::string(driver) == "offscreen")) return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One frame of the resting level-449 board drawn whole and presented in a 540 x 960
// window, vsync off, on the renderer the game picks (software where GL is llvmpipe).
void BM_WindowFrame449(benchmark::State& state) {
    if (!haveDisplay()) {
        state.SkipWithError("needs a display");
        return;
    }
    // One window and one game for the whole process, however often the benchmark runs:
    // the game keeps process-wide handles that must not outlive their world.
    struct Window {
        std::unique_ptr<eng::Backend> backend;
        eng::MemoryStore store;
        std::unique_ptr<dev::Session> session;
        std::string error;
    };
    static Window* w = [] {
        auto* win = new Window;
        eng::Log::setEcho(false);
        eng::Resources::setRoot(TT_ASSET_DIR);
        eng::Random::seed(1);
        eng::sdl::WindowOptions wo;
        wo.fontPath = std::string(TT_ASSET_DIR) + "/fonts/ui.ttf";
        wo.vsync = false;
        wo.audio = false;
        win->backend = eng::sdl::makeWindowBackend(wo, win->error);
        if (!win->backend) return win;
        dev::SessionOptions so;
        so.level = 449;
        win->session = std::make_unique<dev::Session>(*win->backend, win->store, so);
        // The board has settled.
        while (win->session->world().time().realtimeSinceStartup < 1.6) win->session->frame();
        return win;
    }();
    if (!w->session) {
        state.SkipWithError(w->error.c_str());
        return;
    }
    const double cpu0 = processCpuSeconds();
    for (auto _ : state) {
        // Drawn whole: a window drawn in software would otherwise draw nothing new.
        eng::sdl::drawWholeNextFrame(*w->backend->renderer());
        w->session->world().markScreenChanged();
        w->session->world().step();
    }
    state.counters["cpu_ms_all_threads"] =
        1000.0 * (processCpuSeconds() - cpu0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WindowFrame449)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

#if defined(__unix__)
struct Run {
    pid_t pid = -1;
    std::string errFile;
};

// Starts `program` (the game unless told) with `args`, its stderr to `errFile` and its
// stdout to `outFile` (empty: nowhere).
Run spawnGame(const std::vector<std::string>& args, const std::string& errFile,
              const char* program = TT_BINARY, const std::string& outFile = {}) {
    std::vector<const char*> argv{program};
    for (auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (outFile.empty())
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    setenv("TILETRIO_STARTUP_TIME", "1", 1);
    Run r;
    r.errFile = errFile;
    if (posix_spawn(&r.pid, program, &fa, nullptr, const_cast<char**>(argv.data()), environ) != 0) r.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return r;
}

double cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name in parentheses: utime and stime are the 12th and 13th.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 1; i <= 13 && rest >> field; ++i) {
        if (i == 12) utime = std::stod(field);
        if (i == 13) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

#endif

// A returning player's windowed start of level 449 to quit after its first frame: wall
// time, time from the start to the first present, and the game's own peak resident
// memory. The data directory has seen one windowed start before (window size and GL
// found kept). Each run goes through start_probe: started straight from this process
// (which has drawn a window of its own) the game's peak would read this one's.
void BM_WindowedStart(benchmark::State& state) {
#if defined(__unix__)
    if (!haveDisplay()) {
        state.SkipWithError("needs a display");
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("tiletrio-bench-window-" + std::to_string(getpid()));
    double peakMb = 0, first = 0;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::vector<std::string> args{
        "--level", "449", "--frames", "1", "--data-dir", (dir / "data").string(), "--seed", "1"};
    Run before = spawnGame(args, (dir / "err.txt").string());
    int beforeStatus = 0;
    if (before.pid > 0) waitpid(before.pid, &beforeStatus, 0);
    std::vector<std::string> probed{TT_BINARY};
    probed.insert(probed.end(), args.begin(), args.end());
    for (auto _ : state) {
        Run r = spawnGame(probed, (dir / "err.txt").string(), TT_START_PROBE, (dir / "probe.txt").string());
        if (r.pid < 0) {
            state.SkipWithError("cannot start the game");
            break;
        }
        int status = 0;
        waitpid(r.pid, &status, 0);
        state.PauseTiming();
        double firstMs = 0, wall = 0, mb = 0;
        std::ifstream probe(dir / "probe.txt");
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !(probe >> firstMs >> wall >> mb))
            state.SkipWithError("the game failed");
        peakMb = std::max(peakMb, mb);
        first += firstMs;
        state.ResumeTiming();
    }
    fs::remove_all(dir);
    state.counters["first_frame_ms"] = first / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["peak_MB"] = peakMb;
#else
    state.SkipWithError("needs a POSIX system");
#endif
}
BENCHMARK(BM_WindowedStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// CPU of the windowed game while nothing moves: a level waiting for its first tap (0),
// and the pause panel over a level (1). Measured for 5 s after 3 s of start-up.
void BM_WindowedIdleCpu(benchmark::State& state) {
#if defined(__unix__)
    if (!haveDisplay()) {
        state.SkipWithError("needs a display");
        return;
    }
    const bool paused = state.range(0) == 1;
    const fs::path dir = fs::temp_directory_path() / ("tiletrio-bench-idle-" + std::to_string(getpid()));
    double percent = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "script.txt") << (paused ? "1.0 key back\n" : "") << "9.0 quit\n";
        Run r = spawnGame({"--level", "6", "--data-dir", (dir / "data").string(), "--seed", "1", "--script",
                           (dir / "script.txt").string()},
                          (dir / "err.txt").string());
        if (r.pid < 0) {
            state.SkipWithError("cannot start the game");
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double c0 = cpuTicks(r.pid);
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double c1 = cpuTicks(r.pid);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        percent += 100.0 * (c1 - c0) / wall;
        int status = 0;
        waitpid(r.pid, &status, 0);
    }
    fs::remove_all(dir);
    state.counters["cpu_percent_of_a_core"] =
        percent / static_cast<double>(std::max<int64_t>(1, state.iterations()));
#else
    state.SkipWithError("needs a POSIX system");
#endif
}
BENCHMARK(BM_WindowedIdleCpu)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
