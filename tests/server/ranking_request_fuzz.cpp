// libFuzzer: raw bytes of one connection through the ranking server's request handling (header
// block, sizes, the library's parsing and routing, the rules, the table), as a socket would bring
// them. Every reply must be well formed and none may be a server error.

#include "server/RankingServer.h"

#include "engine/core/Log.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

// A server over a file in a folder of its own, removed when the fuzzer exits.
struct FuzzServer {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("fl_rank_fuzz_" + std::to_string(::getpid()));
    std::unique_ptr<ranking::RankingServer> server;

    FuzzServer() {
        engine::Log::SetQuiet(true);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ranking::ServerOptions options;
        options.databasePath = (dir / "ranking.db").string();
        options.maxBodyBytes = 1024;
        options.maxHeaderBytes = 512;
        server = std::make_unique<ranking::RankingServer>(options);
        if (!server->Open()) std::abort();
    }
    ~FuzzServer() {
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

ranking::RankingServer& Server() {
    static FuzzServer fuzz;
    return *fuzz.server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string out = Server().ServeBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    // Each reply opens with a status line of a 1xx, 2xx or 4xx status.
    for (size_t at = out.find("HTTP/1.1 "); at != std::string::npos; at = out.find("HTTP/1.1 ", at + 1)) {
        if (at + 12 > out.size()) std::abort();
        const char first = out[at + 9];
        if (first != '1' && first != '2' && first != '4') {
            std::fprintf(stderr, "server error reply:\n%s\n", out.c_str());
            std::abort();
        }
    }
    if (!out.empty() && out.rfind("HTTP/1.1 ", 0) != 0) std::abort();
    return 0;
}
