// The local services server keeps answering while requests it is told never to answer
// are held open.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/services.h"

namespace {

int port(const std::string& base) { return std::stoi(base.substr(base.rfind(':') + 1)); }

// A connection that has sent one GET and never reads the answer; -1 on failure.
int sendGet(int p, const std::string& path) {
    // The server's listen backlog is short: a burst of connects would wait out SYN
    // retries of a second each.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(p));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    const std::string req = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (::send(fd, req.data(), req.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(req.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The answer's first line, read within `seconds`; empty when none came.
std::string statusLine(int fd, double seconds) {
    timeval tv{static_cast<time_t>(seconds),
               static_cast<suseconds_t>((seconds - static_cast<long>(seconds)) * 1e6)};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string line;
    char c;
    while (::recv(fd, &c, 1, 0) == 1 && c != '\r') line += c;
    return line;
}

std::string ask(int p, const std::string& path) {
    int fd = sendGet(p, path);
    if (fd < 0) return "cannot connect";
    std::string line = statusLine(fd, 5);
    ::close(fd);
    return line;
}

TEST(ServicesServer, KeepsAnsweringWhileRequestsAreHeldAndFreesThemWhenTheirClientsGo) {
    testing_support::ServicesServer server(
        {{"app_get", {{"neverAnswer", true}}}, {"get_version", {{"text", "1.0.4"}}}});
    const int p = port(server.base());
    // More held requests than a fixed pool of threads would have had.
    std::vector<int> held;
    for (int i = 0; i < 20; ++i) held.push_back(sendGet(p, "/api/app_get"));
    for (int fd : held) ASSERT_GE(fd, 0);
    EXPECT_EQ(ask(p, "/get_version.php?package=x"), "HTTP/1.1 200 OK");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(statusLine(held[i], 0.05), "");  // still unanswered
    // Clients that time out and hang up free their threads: past the server's cap of
    // threads, others are still answered.
    for (int fd : held) ::close(fd);
    for (int round = 0; round < 3; ++round) {
        held.clear();
        for (int i = 0; i < 50; ++i) held.push_back(sendGet(p, "/api/app_get"));
        for (int fd : held) ::close(fd);
    }
    EXPECT_EQ(ask(p, "/get_version.php?package=x"), "HTTP/1.1 200 OK");
}

}  // namespace
