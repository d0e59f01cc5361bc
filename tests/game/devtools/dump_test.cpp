#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/harness.h"

using testing_support::Harness;

namespace {

// A log line quoting bytes that are not UTF-8 (a broken settings file, a web answer)
// still leaves a dump that parses.
TEST(Dump, BytesThatAreNotUtf8DoNotStopIt) {
    Harness h({.level = 2});
    eng::Log::error("quoted from outside: \xff\xfe ok");
    const std::string path = h.dir().str() + "/dump.json";
    ASSERT_TRUE(h.session().writeDump(path));
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    auto d = nlohmann::json::parse(ss.str());
    bool found = false;
    for (auto& l : d["log"]) found |= l["text"].get<std::string>().find("ok") != std::string::npos;
    EXPECT_TRUE(found);
}

}  // namespace
