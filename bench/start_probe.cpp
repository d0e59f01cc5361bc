// Times a program's start from outside, the same way for the game and its floor: it
// reads the monotonic clock just before it starts the program, and takes the program's
// own reading of that clock as its first present returned (a stderr line holding
// "at S s on the monotonic clock"). Prints one line,
//   FIRST_MS WALL_S PEAK_MB
// milliseconds from the start to the first present ("nan" when none was reported),
// seconds to the program's exit, and its peak resident memory (wait4's ru_maxrss).
// This program stays small on purpose: Linux carries a process's peak from before its
// exec into the figure of the program it runs, so a program started from a large one
// (a benchmark that has drawn a window) would read the large one's peak. Started from
// here it reads its own, as /usr/bin/time gives it.
//   start_probe PROGRAM [ARGS...]
// Exit status: the program's; 1 when it could not start or did not exit by itself.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The clock reading in the first line that gives one; NaN when none does.
double reportedClock(const std::string& text) {
    const std::string tail = " s on the monotonic clock";
    const size_t end = text.find(tail);
    if (end == std::string::npos) return NAN;
    const size_t at = text.rfind("at ", end);
    if (at == std::string::npos) return NAN;
    char* stop = nullptr;
    const std::string number = text.substr(at + 3, end - at - 3);
    const double s = std::strtod(number.c_str(), &stop);
    return stop && *stop == '\0' && !number.empty() ? s : NAN;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: start_probe PROGRAM [ARGS...]\n");
        return 2;
    }
    int out[2];
    if (pipe(out) != 0) {
        std::perror("start_probe: pipe");
        return 1;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 2);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addclose(&fa, out[1]);
    pid_t pid = -1;
    const double start = monotonicSeconds();
    const int spawned = posix_spawnp(&pid, argv[1], &fa, nullptr, argv + 1, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "start_probe: cannot start %s: %s\n", argv[1], std::strerror(spawned));
        return 1;
    }
    std::string err;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
        if (n > 0)
            err.append(buf, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    }
    close(out[0]);
    int status = 0;
    rusage ru{};
    while (wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {}
    const double wall = monotonicSeconds() - start;
    const double first = reportedClock(err);
    std::printf("%.1f %.3f %.1f\n", std::isnan(first) ? NAN : 1000.0 * (first - start), wall,
                static_cast<double>(ru.ru_maxrss) / 1024.0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
