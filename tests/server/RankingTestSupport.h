#pragma once
// Helpers for the ranking server's tests: a server on 127.0.0.1 over a SQLite file in a temporary
// folder, raw exchanges of exact bytes, and requests through the engine's HTTP client.

#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "server/RankingServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace test {

/// A connected socket to 127.0.0.1:port (-1 when refused).
inline int ConnectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

/// Everything the peer sends until it closes the connection (or `limit` passes).
inline std::string ReadToEnd(int fd, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::string out;
    const auto until = std::chrono::steady_clock::now() + limit;
    char buf[65536];
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, size_t(n));
    }
    return out;
}

/// Sends `bytes` on a fresh connection, half-closes it and returns all that is answered.
inline std::string Exchange(int port, const std::string& bytes) {
    const int fd = ConnectTo(port);
    if (fd < 0) return {};
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may refuse before reading everything
        sent += size_t(n);
    }
    ::shutdown(fd, SHUT_WR);
    std::string reply = ReadToEnd(fd);
    ::close(fd);
    return reply;
}

struct RawReply {
    int status = 0;
    std::string head, body;
};

/// The first reply in `raw` (its body by Content-Length).
inline RawReply ParseReply(const std::string& raw) {
    RawReply r;
    const size_t end = raw.find("\r\n\r\n");
    if (raw.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return r;
    r.status = std::atoi(raw.c_str() + 9);
    r.head = raw.substr(0, end);
    size_t length = raw.size() - end - 4;
    const size_t at = r.head.find("Content-Length: ");
    if (at != std::string::npos) length = std::min(length, size_t(std::atoll(r.head.c_str() + at + 16)));
    r.body = raw.substr(end + 4, length);
    return r;
}

inline ranking::ServerOptions OptionsFor(const std::string& databasePath) {
    ranking::ServerOptions options;
    options.databasePath = databasePath;
    return options;
}

/// A running server over `folder`/ranking.db.
inline std::unique_ptr<ranking::RankingServer> StartServer(const TempFolder& folder, ranking::ServerOptions options = {}) {
    if (options.databasePath.empty()) options.databasePath = folder.File("ranking.db");
    auto server = std::make_unique<ranking::RankingServer>(options);
    const engine::Status started = server->Start();
    EXPECT_TRUE(started.IsOk()) << started.Message();
    return server;
}

/// Runs frames until the engine's client hands the response over.
inline void StepUntilDone(engine::Engine& engine, const engine::HttpResponsePtr& r) {
    for (int i = 0; i < 5000 && !r->IsDone(); ++i) {
        engine.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(r->IsDone());
}

/// One request through the engine's HTTP client, waited for.
inline engine::HttpResponsePtr Fetch(engine::Engine& engine, engine::HttpRequest request) {
    auto r = engine.GetSystem<engine::HttpClient>().Send(std::move(request));
    StepUntilDone(engine, r);
    return r;
}

inline engine::HttpResponsePtr FetchGet(engine::Engine& engine, const std::string& url) {
    engine::HttpRequest request;
    request.url = url;
    return Fetch(engine, std::move(request));
}

inline engine::HttpResponsePtr FetchPatch(engine::Engine& engine, const std::string& url, std::string body) {
    engine::HttpRequest request;
    request.method = engine::HttpRequest::Method::Patch;
    request.url = url;
    request.body = std::move(body);
    return Fetch(engine, std::move(request));
}

}  // namespace test
