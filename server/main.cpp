// firingline-ranking: the ranking server on its own, for a ranking shared by several players.

#include "engine/core/Log.h"
#include "server/RankingServer.h"

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The defaults and limits quoted here are set in ServerOptions and main, so a change there must be
// repeated in this text.
constexpr const char* kUsage =
    "usage: firingline-ranking [--listen ADDR:PORT] [--db FILE] [--cert FILE --key FILE]\n"
    "                          [--max-body BYTES] [--threads N]\n"
    "  --listen ADDR:PORT  where to listen (default 127.0.0.1:8765; [::1]:PORT for IPv6, port 0 picks one)\n"
    "  --db FILE           the SQLite file of the table (default ranking.db)\n"
    "  --cert, --key FILE  PEM certificate and key: serve HTTPS\n"
    "  --max-body BYTES    the largest request body, 1 to 268435456, with an optional K or M (default 1M)\n"
    "  --threads N         worker threads, 1 to 1024 (default 16)\n";

int UsageError(const std::string& why) {
    std::fprintf(stderr, "firingline-ranking: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// Reads a whole number with an optional K or M suffix that must lie within `low` and `high`. `out`
// may be written even when the result is false, so callers use it only on success.
bool ReadNumber(std::string_view text, uint64_t low, uint64_t high, uint64_t& out) {
    uint64_t scale = 1;
    if (!text.empty() && (text.back() == 'K' || text.back() == 'k')) scale = 1024, text.remove_suffix(1);
    else if (!text.empty() && (text.back() == 'M' || text.back() == 'm')) scale = 1024 * 1024, text.remove_suffix(1);
    uint64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Dividing the limit before multiplying the input avoids overflow: with a high of 268435456
    // and the suffix M the quotient is 256, so 256M passes and 257M fails. A lone "K" leaves no
    // digits and fails too.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n > high / scale) return false;
    out = n * scale;
    return out >= low && out <= high;
}

// "127.0.0.1:8765", "[::1]:8765", "0.0.0.0:0".
bool ReadListen(std::string_view text, std::string& host, int& port) {
    // The last colon parts address and port, so "[::1]:8765" splits into "[::1]" and "8765"; the
    // brackets are cut off below.
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string_view h = text.substr(0, colon);
    if (h.front() == '[') {
        if (h.size() < 3 || h.back() != ']') return false;
        h = h.substr(1, h.size() - 2);
    } else if (h.find(':') != std::string_view::npos) {
        return false;  // an IPv6 address goes in brackets
    }
    uint64_t p = 0;
    // ReadNumber would take "8K" as 8192, so a port with a size suffix is turned away here.
    if (!ReadNumber(text.substr(colon + 1), 0, 65535, p) || text.back() == 'K' || text.back() == 'k' || text.back() == 'M' ||
        text.back() == 'm')
        return false;
    host = std::string(h);
    port = int(p);
    return true;
}

}  // namespace

// Exits with 0 after the help text or an orderly stop, 1 when the server cannot start, 2 for wrong
// arguments. A repeated option overwrites the earlier one.
int main(int argc, char** argv) {
    ranking::ServerOptions options;
    options.databasePath = "ranking.db";
    options.port = 8765;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        static constexpr std::string_view kTakesValue[] = {"--listen", "--db", "--cert", "--key", "--max-body", "--threads"};
        if (std::find(std::begin(kTakesValue), std::end(kTakesValue), flag) == std::end(kTakesValue))
            return UsageError("unknown argument " + std::string(flag.substr(0, 64)));
        if (i + 1 >= argc) return UsageError(std::string(flag) + " needs a value");
        const std::string_view value = argv[++i];
        if (flag == "--listen") {
            if (!ReadListen(value, options.host, options.port)) return UsageError("--listen takes ADDR:PORT with a port from 0 to 65535");
        } else if (flag == "--db") {
            if (value.empty()) return UsageError("--db takes a file name");
            options.databasePath = std::string(value);
        } else if (flag == "--cert") {
            options.certFile = std::string(value);
        } else if (flag == "--key") {
            options.keyFile = std::string(value);
        } else if (flag == "--max-body") {
            uint64_t n = 0;
            if (!ReadNumber(value, 1, 256u << 20, n)) return UsageError("--max-body takes a size from 1 to 268435456 bytes");
            options.maxBodyBytes = size_t(n);
        } else if (flag == "--threads") {
            uint64_t n = 0;
            // The first test fails on empty text, so back() has a character to read; the second
            // refuses the K and M suffixes.
            if (!ReadNumber(value, 1, 1024, n) || !std::isdigit(static_cast<unsigned char>(value.back())))
                return UsageError("--threads takes a number from 1 to 1024");
            options.threads = int(n);
        }
    }
    // True when exactly one of the two is set; an empty value counts as not given.
    if (options.certFile.empty() != options.keyFile.empty()) return UsageError("--cert and --key go together");

    // The signals that stop the server are taken by sigwait below; every thread inherits the mask.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGHUP);
    // Must come before Start: a thread created with these signals unblocked could receive one, and
    // the default action would end the process before Stop runs.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    // Writing to a connection that the peer has closed then fails with an error instead of ending
    // the process.
    signal(SIGPIPE, SIG_IGN);

    ranking::RankingServer server(options);
    if (engine::Status started = server.Start(); !started) {
        std::fprintf(stderr, "firingline-ranking: %s\n", started.Message().c_str());
        return 1;
    }
    std::printf("firingline-ranking: serving %s at %s\n", options.databasePath.c_str(), server.BaseUrl().c_str());
    // Stdout is usually fully buffered when it is not a terminal, so without the flush the address
    // could stay unseen while main waits below.
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    server.Stop();
    std::printf("firingline-ranking: stopped\n");
    return 0;
}
