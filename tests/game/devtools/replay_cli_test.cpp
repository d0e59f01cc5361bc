// `tiletrio --replay CODE`: the answer it prints and its exit code, for a code that
// holds, one whose claim the taps do not bear out, and one that cannot be read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/common/daily_code.h"
#include "support/harness.h"

using testing_support::TempDir;

namespace {

// Runs the program; its standard output comes back, its exit code is the result.
int runGame(const std::string& args, std::string& out) {
    const std::string cmd = std::string("\"") + TT_BINARY + "\" " + args + " 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(ReplayCommand, SaysWhetherTheResultHoldsAndItsExitCodeSaysTheSame) {
    TempDir dir;
    std::string played;
    ASSERT_EQ(
        runGame("--headless --data-dir '" + dir.str() + "' --daily --date 2027-01-04 --autoplay", played), 0);
    const size_t at = played.find("code=");
    ASSERT_NE(at, std::string::npos) << played;
    const std::string code = played.substr(at + 5, played.find('\n', at) - at - 5);
    daily::CodeRead read = daily::ReadCode(code);
    ASSERT_EQ(read.error, daily::CodeError::None);
    read.code.stars = read.code.stars == 1 ? 2 : 1;
    std::string edited = code;
    edited[20] = edited[20] == 'A' ? 'B' : 'A';

    struct Case {
        std::string code;
        int exit;
        const char* says;
    } cases[] = {
        {code, 0, "the result holds"},
        {daily::EncodeCode(read.code), 1, "the result does not hold"},
        {edited, 3, "changed or damaged"},
        {code.substr(0, 40), 3, "cut short"},
        {"TTD9-" + code.substr(5), 3, "newer version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::string out;
        EXPECT_EQ(runGame("--replay '" + c.code + "'", out), c.exit) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
    // Another day's code says which day it is from.
    std::string out;
    EXPECT_EQ(runGame("--date 2027-01-05 --replay '" + code + "'", out), 0);
    EXPECT_NE(out.find("from 2027-01-04, not today"), std::string::npos) << out;
    EXPECT_EQ(runGame("--date 2027-02-30 --replay x", out), 2);
}
