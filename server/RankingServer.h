#pragma once
// The ranking server: the REST subset of the hosted JSON database that the game speaks
// (GET and PATCH of "/.json", plus its ordered queries), over HTTP or HTTPS, backed by SQLite.
// Embedded in the game on a loopback port, or run alone as firingline-ranking.

#include "engine/core/Status.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace ranking {

struct ServerOptions {
    /// The SQLite file holding the table; created when missing.
    std::string databasePath;
    /// Where to listen. Port 0 picks a free port (see RankingServer::Port).
    std::string host = "127.0.0.1";
    int port = 0;
    /// PEM certificate (chain) and key: both set serves HTTPS, neither plain HTTP.
    std::string certFile, keyFile;
    /// Larger request bodies are refused (413), larger header blocks too (431).
    size_t maxBodyBytes = 1u << 20;
    size_t maxHeaderBytes = 16u << 10;
    /// A request must arrive whole within this time of its first byte, and its reply be taken
    /// within as long again, or the connection is dropped and its worker freed.
    double requestTimeoutSeconds = 10;
    /// An idle kept-alive connection is closed after this long.
    double idleTimeoutSeconds = 5;
    /// Worker threads, each serving one connection at a time.
    int threads = 16;
};

/// Start, Stop and the other calls come from one thread (the game's main thread, say); requests are
/// served on the server's own threads.
///
///     ranking::ServerOptions options;
///     options.databasePath = dataFolder + "/ranking.db";
///     options.threads = 2;
///     ranking::RankingServer server(options);
///     if (engine::Status s = server.Start(); s) rankingDatabaseRoot = server.BaseUrl();
class RankingServer {
public:
    explicit RankingServer(ServerOptions options);
    /// Stops, if running.
    ~RankingServer();
    RankingServer(const RankingServer&) = delete;
    RankingServer& operator=(const RankingServer&) = delete;

    /// Opens the database and starts listening on threads of its own. A failure names what failed:
    /// the database (damaged, locked by another process, of another shape), the certificate or
    /// key, or the address. Nothing is left running then.
    engine::Status Start();
    /// Finishes the requests being served, closes every connection and the database. Idempotent.
    void Stop();
    bool IsRunning() const;

    /// The port listened on (the one picked when 0 was asked), 0 when not running.
    int Port() const;
    /// "http://127.0.0.1:PORT" (or https), the base address the game puts before "/.json".
    std::string BaseUrl() const;

    /// Opens the database without listening; Start() does this itself.
    engine::Status Open();
    /// Serves one connection that sent `request` (bytes as they came off the wire, possibly
    /// several requests) through the same path as a socket, and returns the bytes answered. For
    /// the fuzzer and for tests of byte-exact replies; needs Open().
    std::string ServeBytes(std::string_view request);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace ranking
