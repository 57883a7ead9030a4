// A load generator for ranking servers: N keep-alive connections, each sending GETs of the whole
// table or PATCHes of one existing player's record as fast as answers come, for a fixed time.
// Prints one JSON line: requests, errors, throughput and latency percentiles.
//
//   ranking_load --port P [--host H] [--path /.json] [--method GET|PATCH] [--connections 32]
//                [--seconds 3] [--names 1000]
//   ranking_load --port P --send-file FILE [--path /.json]   (one PATCH of the file's bytes)

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Flags are parsed first, and then the run takes one of two ways: one PATCH of a file and exit, or
// a timed run with one thread per connection. In the timed run each thread owns its client, its
// random generator and its list of latencies, so the threads share only the error count, the start
// flag and the deadline. The main thread sets the deadline, raises the flag, joins all threads and
// only then merges and sorts the latencies. Exit code 2 means bad arguments and 1 a failed file
// load; failed requests in a timed run show only in the printed errors.
int main(int argc, char** argv) {
    std::string host = "127.0.0.1", path = "/.json", method = "GET", sendFile;
    int port = 0, connections = 32, names = 1000;
    double seconds = 3;
    // Flags are taken in pairs, so a last flag without a value is not read: with "--port 80
    // --seconds" the loop ends at i = 3 and seconds stays 3.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--host") host = value;
        else if (flag == "--port") port = std::atoi(value.c_str());
        else if (flag == "--path") path = value;
        else if (flag == "--method") method = value;
        else if (flag == "--connections") connections = std::max(1, std::atoi(value.c_str()));
        else if (flag == "--seconds") seconds = std::atof(value.c_str());
        else if (flag == "--send-file") sendFile = value;
        else if (flag == "--names") names = std::max(1, std::atoi(value.c_str()));
        else {
            std::fprintf(stderr, "ranking_load: unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    // atoi gives 0 for text that is no number, so such a port ends here just as a missing one
    // does.
    if (port <= 0) {
        std::fprintf(stderr, "ranking_load: --port is needed\n");
        return 2;
    }
    if (!sendFile.empty()) {
        std::ifstream in(sendFile, std::ios::binary);
        const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        httplib::Client client(host, port);
        client.set_read_timeout(120, 0);
        client.set_write_timeout(120, 0);
        auto res = client.Patch(path.c_str(), body, "application/json");
        // An empty result means no HTTP answer came at all, so the status may be read only after
        // that test; the message makes the same choice.
        if (!res || res->status != 200) {
            std::fprintf(stderr, "ranking_load: loading %s failed (%s)\n", sendFile.c_str(),
                         res ? std::to_string(res->status).c_str() : httplib::to_string(res.error()).c_str());
            return 1;
        }
        return 0;
    }
    using Clock = std::chrono::steady_clock;
    const bool patch = method == "PATCH";
    // Sized before any thread starts and not resized later, so each thread can keep a reference to
    // its own element and append without a lock.
    std::vector<std::vector<double>> latencies(static_cast<size_t>(connections));
    std::atomic<long> errors{0};
    std::atomic<bool> go{false};
    // The deadline is worked out when this is called, not here, so the time spent starting threads
    // does not shorten the run.
    const auto end = [&] { return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)); };
    // Not atomic: it is written before go is set and read by the threads only after they have seen
    // go. Setting it after go would be a data race.
    Clock::time_point stopAt;
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c)
        threads.emplace_back([&, c] {
            httplib::Client client(host, port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_decompress(false);  // the game's client asks for no compression either
            client.set_read_timeout(30, 0);
            // The seed depends only on the connection number (1 for c = 0, 7920 for c = 1), so
            // connections differ from each other but draw the same numbers in every run.
            std::mt19937 random(unsigned(c) * 7919u + 1);
            std::vector<double>& mine = latencies[size_t(c)];
            while (!go) std::this_thread::yield();
            // The deadline is checked between requests only, so one that has begun is finished and
            // counted even if it ends late.
            while (Clock::now() < stopAt) {
                const auto t0 = Clock::now();
                // With 1000 names a body looks like {"player17":52340}: the player is 0 to 999,
                // the score 0 to 99999.
                const std::string body =
                    patch ? "{\"player" + std::to_string(random() % unsigned(names)) + "\":" + std::to_string(random() % 100000) + "}" : "";
                httplib::Result res = patch ? client.Patch(path.c_str(), body, "application/json") : client.Get(path.c_str());
                const auto t1 = Clock::now();
                if (!res || res->status != 200) {
                    // The old value is compared, so the first three failures over all threads are
                    // printed and later ones only counted. A failure adds no latency, so
                    // "requests" holds only answers with status 200.
                    if (errors++ < 3)
                        std::fprintf(stderr, "ranking_load: %s\n", res ? std::to_string(res->status).c_str() : httplib::to_string(res.error()).c_str());
                    continue;
                }
                mine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
        });
    const auto start = Clock::now();
    stopAt = end();
    go = true;
    for (std::thread& t : threads) t.join();
    // Measured after the joins, so requests that ran past the deadline lengthen the time the rate
    // is divided by.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& v : latencies) all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    // Takes a sample by rank without interpolation: of 50 samples, 0.99 gives 49.5, cut to index
    // 49, the slowest. The min keeps p = 1 inside the list, and an empty list gives 0.
    const auto pct = [&](double p) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, size_t(p * double(all.size())))]; };
    std::printf("{\"method\":\"%s\",\"requests\":%zu,\"errors\":%ld,\"rps\":%.1f,\"p50_ms\":%.3f,\"p99_ms\":%.3f}\n", method.c_str(),
                all.size(), errors.load(), double(all.size()) / elapsed, pct(0.5), pct(0.99));
    return 0;
}
