// Process start to first frame, and peak memory, of `tiletrio --headless --frames 1`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#if defined(__unix__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
// POSIX leaves it to the program to declare this variable.
extern char** environ;
#endif

namespace {

void BM_StartToFirstFrame(benchmark::State& state) {
#if defined(__unix__)
    const std::string dir = (std::filesystem::temp_directory_path() / "tiletrio-bench-start").string();
    long peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each run starts without a data directory, and the removal stays outside the measured
        // time.
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
        std::string bin = TT_BINARY;
        // posix_spawn finds the end of the arguments by the closing null pointer.
        const char* argv[] = {bin.c_str(), "--headless", "--frames", "1",    "--data-dir",
                              dir.c_str(), "--seed",     "1",        nullptr};
        pid_t pid;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("cannot start the game");
            break;
        }
        posix_spawn_file_actions_destroy(&fa);
        int status = 0;
        rusage ru{};
        // Waits for the exit, so the measured time covers the whole run, and returns the usage of
        // this child alone.
        wait4(pid, &status, 0, &ru);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the game failed");
        // Keeps the largest peak of the runs. Linux gives ru_maxrss in kilobytes, so 51200 is
        // reported as 50.
        peakKb = std::max(peakKb, ru.ru_maxrss);
    }
    std::filesystem::remove_all(dir);
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
#else
    state.SkipWithError("needs a POSIX system");
#endif
}
// Real time, because the work happens in a child process whose CPU time is not this process's own.
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
