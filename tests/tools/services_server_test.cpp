// The local services server keeps answering while requests it is told never to answer
// are held open.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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

// A connection that sends `text` and nothing more; -1 on failure.
int sendRaw(int p, const std::string& text) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(p));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A body or a head past its cap is answered at once (413, 431), not read into memory.
TEST(ServicesServer, BodiesAndHeadsPastTheirCapsAreAnswered413And431) {
    testing_support::ServicesServer server(nlohmann::json{{"get_version", {{"text", "1.0.4"}}}});
    const int p = port(server.base());
    const std::string head = "GET /get_version.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    int body = sendRaw(p, head + "Content-Length: 1073741824\r\n\r\n" + std::string(4096, 'x'));
    ASSERT_GE(body, 0);
    EXPECT_NE(statusLine(body, 5).find(" 413 "), std::string::npos);
    ::close(body);
    int big = sendRaw(p, head + "X-Big: " + std::string(20000, 'a') + "\r\n\r\n");
    ASSERT_GE(big, 0);
    EXPECT_EQ(statusLine(big, 5), "HTTP/1.1 431 Request Header Fields Too Large");
    ::close(big);
    EXPECT_EQ(ask(p, "/get_version.php?package=x"), "HTTP/1.1 200 OK");
}

// Clients that send their request a byte at a time hold no thread others need: a new
// request is answered among them, and each is cut off once its request has taken
// the server's few seconds.
TEST(ServicesServer, SlowClientsNeitherStarveANewOneNorHoldOnForEver) {
    testing_support::ServicesServer server(nlohmann::json{{"get_version", {{"text", "1.0.4"}}}});
    const int p = port(server.base());
    std::vector<int> slow;
    for (int i = 0; i < 100; ++i) slow.push_back(sendRaw(p, "GET /get_version.php HTTP/1.1\r\n"));
    for (int fd : slow) ASSERT_GE(fd, 0);
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        while (!stop) {
            for (int fd : slow) ::send(fd, "X", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int probe = sendGet(p, "/get_version.php?package=x");
    EXPECT_EQ(statusLine(probe, 3), "HTTP/1.1 200 OK");
    ::close(probe);
    // Past the deadline every slow one is closed by the server (a connect that waited
    // out a SYN retry of the short listen backlog started its clock later).
    std::this_thread::sleep_for(std::chrono::seconds(5));
    stop = true;
    trickle.join();
    int closed = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    for (int fd : slow) {
        char c;
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(end - std::chrono::steady_clock::now());
        timeval tv{static_cast<time_t>(std::max<long long>(0, left.count()) / 1000000),
                   static_cast<suseconds_t>(std::max<long long>(1, left.count()) % 1000000)};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ssize_t r;
        while ((r = ::recv(fd, &c, 1, 0)) > 0) {}
        // The end, or a reset for the bytes it did not read; a timeout is a client still held.
        closed += r == 0 || errno == ECONNRESET ? 1 : 0;
        ::close(fd);
    }
    EXPECT_EQ(closed, 100);
}

}  // namespace
