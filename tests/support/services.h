// The project's local services server (tools/services_server.cpp), started by a test
// on a free loopback port with a config of its own; what it recorded is read back.
#pragma once
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/harness.h"

extern char** environ;

// Builds without the tools (TT_BUILD_ASSETS off) have no server: its tests fail to start it.
#ifndef TT_SERVICES_BINARY
#define TT_SERVICES_BINARY "tt_services-not-built"
#endif

namespace testing_support {

class ServicesServer {
public:
    // `config` as the server's JSON config ("{base}" stands for its own address).
    explicit ServicesServer(const nlohmann::json& config) {
        configPath_ = dir_.str() + "/services.json";
        recordPath_ = dir_.str() + "/requests.jsonl";
        std::ofstream(configPath_) << config.dump(2);
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string bin = TT_SERVICES_BINARY;
        std::vector<std::string> args = {bin,         "--config", configPath_, "--record",
                                         recordPath_, "--port",   "0"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid_, bin.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            ::close(out[0]);
            throw std::runtime_error("cannot start " + bin);
        }
        // The first line names the address.
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        const std::string prefix = "listening on ";
        if (line.rfind(prefix, 0) != 0) throw std::runtime_error("services server did not start: " + line);
        base_ = line.substr(prefix.size());
    }
    ~ServicesServer() { stop(); }
    ServicesServer(const ServicesServer&) = delete;
    ServicesServer& operator=(const ServicesServer&) = delete;

    const std::string& base() const { return base_; }
    const std::string& configPath() const { return configPath_; }

    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    // Every request recorded so far, oldest first.
    std::vector<nlohmann::json> records() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(recordPath_);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::vector<nlohmann::json> records(const std::string& path) const {
        std::vector<nlohmann::json> out;
        for (auto& r : records())
            if (r["path"] == path) out.push_back(r);
        return out;
    }

private:
    TempDir dir_;
    std::string configPath_, recordPath_, base_;
    pid_t pid_ = -1;
};

}  // namespace testing_support
