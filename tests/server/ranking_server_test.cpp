// The ranking server's REST subset, spoken over 127.0.0.1: the whole-table GET and the merging
// PATCH through the engine's HTTP client, every refused request as raw bytes, the ordered queries,
// concurrent writers, TLS, and requests that never finish arriving.

#include "tests/server/RankingTestSupport.h"

#include "engine/json/JsonValue.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using test::Exchange;
using test::Fetch;
using test::FetchGet;
using test::FetchPatch;
using test::ParseReply;

// Checks the ranking server's answers at /.json, with a new database in a temporary folder for
// each test. Requests go through the engine's HTTP client, through httplib for the concurrent
// writers, or as exact bytes built by Patch and Get, sent by Exchange and read back by ParseReply.
// Table fetches the whole table as text, so a test can compare it before and after a request.
// Headers passed to Patch must each end in their own line break.
std::string Patch(const std::string& body, const std::string& extraHeaders = "") {
    return "PATCH /.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: application/json\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The target goes into the request line as it stands, so a query must already be URL-encoded. Each
// extra header brings its own line break; the last one added here ends the header block.
std::string Get(const std::string& target, const std::string& extraHeaders = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders + "\r\n";
}

// The table as the server answers it.
std::string Table(int port) { return ParseReply(Exchange(port, Get("/.json"))).body; }

TEST(RankingServer, AnEmptyTableIsNullAndAPatchMergesItsMembersOneLevelDeepAndRepliesWithThem) {
    test::TempFolder dir("fl_rank");
    auto server = test::StartServer(dir);
    engine::Engine engine;
    const std::string root = server->BaseUrl() + "/.json";

    auto empty = FetchGet(engine, root);
    ASSERT_TRUE(empty->GetStatus().IsOk()) << empty->GetStatus().Message();
    // A table without records reads as null, not as {}. A query that selects nothing answers the
    // same.
    EXPECT_EQ(empty->Body(), "null");

    // The steps build on one another: the reply holds the members of this PATCH in the order sent,
    // while the table holds the result of all the steps so far in the server's key order.
    struct Step {
        std::string body, reply, table;
    };
    // The second step turns abc from 205 into 400, adds mid and leaves zed at 300. In the third,
    // 10 comes after 9 although it would sort first as text, and 007, with its leading zeros, is
    // not taken for a number and stands among the names before abc. The empty object changes
    // nothing.
    const Step steps[] = {
        {R"({"zed":300,"abc":205})", R"({"zed":300,"abc":205})", R"({"abc":205,"zed":300})"},
        // A member of the same name is replaced, better or worse; the others stay.
        {R"({"abc":400,"mid":205})", R"({"abc":400,"mid":205})", R"({"abc":400,"mid":205,"zed":300})"},
        // Keys that read as 32-bit integers come first, by number.
        {R"({"10":1,"9":2,"-3":3,"007":4})", R"({"10":1,"9":2,"-3":3,"007":4})",
         R"({"-3":3,"9":2,"10":1,"007":4,"abc":400,"mid":205,"zed":300})"},
        {"{}", "{}", R"({"-3":3,"9":2,"10":1,"007":4,"abc":400,"mid":205,"zed":300})"},
        // A name needing escapes, and one written twice: its last value counts.
        {R"({"na\"me 한\\":0,"x":5,"x":2147483647})", R"({"na\"me 한\\":0,"x":2147483647})",
         R"({"-3":3,"9":2,"10":1,"007":4,"abc":400,"mid":205,"na\"me 한\\":0,"x":2147483647,"zed":300})"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.body);
        auto patched = FetchPatch(engine, root, s.body);
        ASSERT_TRUE(patched->GetStatus().IsOk()) << patched->GetStatus().Message() << " " << patched->Body();
        EXPECT_EQ(patched->Body(), s.reply);
        auto table = FetchGet(engine, root);
        ASSERT_TRUE(table->GetStatus().IsOk());
        EXPECT_EQ(table->Body(), s.table);
        // Matching text does not show that the client can parse it, least of all with the escaped
        // name in it, so the body is parsed as well.
        engine::Result<engine::Value> parsed = table->BodyJson();
        ASSERT_TRUE(parsed.IsOk());
        EXPECT_TRUE(parsed->IsObject());
    }
}

TEST(RankingServer, EveryRequestItCannotServeIsA4xxWithAJsonErrorAndChangesNothing) {
    test::TempFolder dir("fl_rank");
    ranking::ServerOptions options;
    // Small limits let short requests pass them: 5000 spaces exceed the body's 4096 bytes and a
    // header of 3000 characters exceeds the 2048.
    options.maxBodyBytes = 4096;
    options.maxHeaderBytes = 2048;
    auto server = test::StartServer(dir, options);
    const int port = server->Port();
    ASSERT_EQ(ParseReply(Exchange(port, Patch(R"({"abc":205,"zed":300})"))).status, 200);
    // The table that each refused request must leave as it is.
    const std::string before = Table(port);
    ASSERT_EQ(before, R"({"abc":205,"zed":300})");

    std::string chunked = "PATCH /.json HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    // 400 is hexadecimal for 1024, so ten chunks bring 10240 bytes. No total is declared, so the
    // limit has to be applied to what arrives.
    for (int i = 0; i < 10; ++i) chunked += "400\r\n" + std::string(1024, ' ') + "\r\n";
    // The chunk of size zero ends the body, which makes the request well formed apart from its
    // size.
    chunked += "0\r\n\r\n";

    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    // Records must be whole numbers from 0 to 2147483647. One bad member refuses the whole PATCH,
    // so good and abc must not be stored beside the bad name. Another path is 404 even for a
    // PATCH, a known method that is not served on /.json is 405, and an unknown method is 400. The
    // name with DEL is split into two literals because the b after \x7f would otherwise be read as
    // part of the escape.
    const Case cases[] = {
        {"not JSON", Patch(R"({"abc":1)"), 400},
        {"not JSON either", Patch("abc=1"), 400},
        {"a number too large for JSON", Patch(R"({"abc":1e400})"), 400},
        {"an array", Patch("[1]"), 400},
        {"a number", Patch("5"), 400},
        {"null", Patch("null"), 400},
        {"a string", Patch(R"("abc")"), 400},
        {"an empty body", Patch(""), 400},
        {"a negative record", Patch(R"({"abc":-1})"), 400},
        {"a record past 2147483647", Patch(R"({"abc":2147483648})"), 400},
        {"a fraction", Patch(R"({"abc":1.5})"), 400},
        {"a string record", Patch(R"({"abc":"5"})"), 400},
        {"a null record (no deleting)", Patch(R"({"abc":null})"), 400},
        {"a boolean record", Patch(R"({"abc":true})"), 400},
        {"a nested object", Patch(R"({"abc":{"x":1}})"), 400},
        {"an array record", Patch(R"({"abc":[1]})"), 400},
        {"an empty name", Patch(R"({"":1})"), 400},
        {"a name of 769 bytes", Patch("{\"" + std::string(769, 'a') + "\":1}"), 400},
        {"a name with .", Patch(R"({"a.b":1})"), 400},
        {"a name with $", Patch(R"({"a$b":1})"), 400},
        {"a name with #", Patch(R"({"a#b":1})"), 400},
        {"a name with [", Patch(R"({"a[b":1})"), 400},
        {"a name with ]", Patch(R"({"a]b":1})"), 400},
        {"a name with /", Patch(R"({"a/b":1})"), 400},
        {"a name with a control character", Patch(R"({"a\u0001b":1})"), 400},
        {"a name with a tab", Patch(R"({"a\tb":1})"), 400},
        {"a name with DEL", Patch("{\"a\x7f" "b\":1}"), 400},
        {"one bad member among good ones", Patch(R"({"good":1,"abc":7,"bad.":2})"), 400},
        {"a body over the limit", Patch("{\"abc\":1" + std::string(5000, ' ') + "}"), 413},
        {"a declared length over the limit, body never sent",
         "PATCH /.json HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999\r\n\r\n", 413},
        {"chunks over the limit", chunked, 413},
        {"a PATCH of no declared length", "PATCH /.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 411},
        {"headers over the limit", Get("/.json", "X-Pad: " + std::string(3000, 'a') + "\r\n"), 431},
        {"an unknown path", Get("/x.json"), 404},
        {"the bare root", Get("/"), 404},
        {"a PATCH of another path", "PATCH /abc.json HTTP/1.1\r\nHost: x\r\nContent-Length: 9\r\n\r\n{\"abc\":1}", 404},
        {"PUT", "PUT /.json HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}", 405},
        {"POST", "POST /.json HTTP/1.1\r\nHost: x\r\nContent-Length: 9\r\n\r\n{\"abc\":1}", 405},
        {"DELETE", "DELETE /.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 405},
        {"OPTIONS", "OPTIONS /.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 405},
        {"an unknown method", "BREW /.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 400},
        {"a GET with a body", "GET /.json HTTP/1.1\r\nHost: x\r\nContent-Length: 9\r\n\r\n{\"abc\":1}", 400},
        {"a request line that is not HTTP", "hello\r\n\r\n", 400},
        {"a query without orderBy", Get("/.json?limitToFirst=2"), 400},
        {"orderBy a child", Get("/.json?orderBy=%22score%22"), 400},
        {"orderBy not quoted", Get("/.json?orderBy=$value"), 400},
        {"a zero limit", Get("/.json?orderBy=%22$value%22&limitToFirst=0"), 400},
        {"a negative limit", Get("/.json?orderBy=%22$value%22&limitToLast=-1"), 400},
        {"a limit that is not a number", Get("/.json?orderBy=%22$value%22&limitToFirst=six"), 400},
        {"both limits", Get("/.json?orderBy=%22$value%22&limitToFirst=1&limitToLast=1"), 400},
        {"a bound that is not JSON", Get("/.json?orderBy=%22$value%22&startAt=abc"), 400},
        {"a number bound on keys", Get("/.json?orderBy=%22$key%22&startAt=5"), 400},
        {"equalTo with startAt", Get("/.json?orderBy=%22$value%22&equalTo=1&startAt=1"), 400},
        {"a parameter given twice", Get("/.json?orderBy=%22$value%22&orderBy=%22$key%22"), 400},
        {"an unknown parameter", Get("/.json?shallow=true"), 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::RawReply reply = ParseReply(Exchange(port, c.request));
        EXPECT_EQ(reply.status, c.status) << reply.head;
        const engine::Result<engine::Value> body = engine::ParseJson(reply.body);
        // These checks are fatal because the lines after them use the parsed body and the pointer
        // found in it.
        ASSERT_TRUE(body) << reply.body;
        const engine::Value* message = body->Find("error");
        ASSERT_NE(message, nullptr) << reply.body;
        EXPECT_TRUE(message->IsString() && !message->AsString().empty()) << reply.body;
        // Compared after each case and not once at the end, so the trace names the request that
        // changed something.
        EXPECT_EQ(Table(port), before);
    }
}

TEST(RankingServer, OrderedQueriesOnTheRootSelectByValueOrByKey) {
    test::TempFolder dir("fl_rank");
    auto server = test::StartServer(dir);
    engine::Engine engine;
    const std::string root = server->BaseUrl() + "/.json";
    // Sent in an order that is neither by key nor by value, so an answer in the order of arrival
    // cannot pass. The two records of 200 show how ties are placed.
    ASSERT_TRUE(FetchPatch(engine, root, R"({"e":500,"b":200,"d":200,"a":100,"c":300,"f":0})")->GetStatus().IsOk());

    // Bounds include their own value and are applied before the limit: from 100 to 300 there are
    // a, b, d and c, and the last two of these are d and c. limitToLast picks from the end but
    // still answers in rising order. A limit above the number of records returns them all, and a
    // range that is empty or turned round gives null.
    struct Case {
        // Follows the question mark as it stands. %22 is a double quote and %24 a dollar sign,
        // which is accepted encoded or plain.
        const char* query;
        // Compared as text, so the order of the members counts too.
        const char* body;
    };
    // Equal values keep the key order; the quotes come URL-encoded as the hosted database takes them.
    const Case cases[] = {
        {"orderBy=%22%24value%22", R"({"f":0,"a":100,"b":200,"d":200,"c":300,"e":500})"},
        {"orderBy=%22$value%22&limitToFirst=3", R"({"f":0,"a":100,"b":200})"},
        {"orderBy=%22$value%22&limitToLast=2", R"({"c":300,"e":500})"},
        {"orderBy=%22$value%22&limitToLast=100", R"({"f":0,"a":100,"b":200,"d":200,"c":300,"e":500})"},
        {"orderBy=%22$value%22&startAt=200", R"({"b":200,"d":200,"c":300,"e":500})"},
        {"orderBy=%22$value%22&startAt=150.5&limitToFirst=1", R"({"b":200})"},
        {"orderBy=%22$value%22&endAt=200", R"({"f":0,"a":100,"b":200,"d":200})"},
        {"orderBy=%22$value%22&startAt=100&endAt=300&limitToLast=2", R"({"d":200,"c":300})"},
        {"orderBy=%22$value%22&equalTo=200", R"({"b":200,"d":200})"},
        {"orderBy=%22$value%22&startAt=301&endAt=499", "null"},
        {"orderBy=%22$value%22&startAt=400&endAt=100", "null"},
        {"orderBy=%22$value%22&startAt=9999999999", "null"},
        // The hosted order of types: null < booleans < numbers < strings.
        {"orderBy=%22$value%22&startAt=null&limitToFirst=1", R"({"f":0})"},
        {"orderBy=%22$value%22&startAt=%22a%22", "null"},
        {"orderBy=%22$value%22&endAt=%22a%22&limitToFirst=1", R"({"f":0})"},
        {"orderBy=%22$value%22&endAt=false", "null"},
        {"orderBy=%22$key%22", R"({"a":100,"b":200,"c":300,"d":200,"e":500,"f":0})"},
        {"orderBy=%22$key%22&startAt=%22b%22&endAt=%22d%22", R"({"b":200,"c":300,"d":200})"},
        {"orderBy=%22$key%22&limitToLast=1", R"({"f":0})"},
        {"orderBy=%22$key%22&startAt=%22z%22", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        auto r = FetchGet(engine, root + "?" + c.query);
        ASSERT_TRUE(r->GetStatus().IsOk()) << r->GetStatus().Message() << " " << r->Body();
        EXPECT_EQ(r->Body(), c.body);
    }
}

TEST(RankingServer, ThirtyTwoClientsWritingAtOnceLoseNoUpdate) {
    test::TempFolder dir("fl_rank");
    ranking::ServerOptions options;
    // One worker for each client, so that those keeping their connection open do not leave the
    // others waiting for a worker.
    options.threads = 32;
    auto server = test::StartServer(dir, options);
    constexpr int kClients = 32, kWrites = 40;
    // Atomic because all the client threads add to it.
    std::atomic<int> failures{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", server->Port());
            client.set_keep_alive(c % 2 == 0);  // half on one connection each, half a connection a write
            // Sends each small request at once instead of holding it back to be joined with later
            // data.
            client.set_tcp_nodelay(true);
            for (int w = 0; w < kWrites; ++w) {
                // Each write brings a name of its own and one that its client writes again and
                // again. Client 3's write 7 sends {"p3_7":3007,"last3":7}, so a lost write leaves
                // a gap and a late one leaves the wrong last value.
                const std::string body = "{\"p" + std::to_string(c) + "_" + std::to_string(w) + "\":" + std::to_string(c * 1000 + w) +
                                         ",\"last" + std::to_string(c) + "\":" + std::to_string(w) + "}";
                auto res = client.Patch("/.json", body, "application/json");
                // Counted here and checked after the join, since a fatal assertion would leave
                // only this thread's function and not the test. A reply must repeat the body
                // exactly.
                if (!res || res->status != 200 || res->body != body) ++failures;
            }
        });
    // The table is read only when all the writers are done, so it is final.
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(failures, 0);

    engine::Engine engine;
    auto table = FetchGet(engine, server->BaseUrl() + "/.json");
    engine::Result<engine::Value> parsed = table->BodyJson();
    ASSERT_TRUE(parsed.IsOk());
    // Each client leaves its 40 own names and one last name: 32 times 41 is 1312.
    EXPECT_EQ(parsed->AsObject().size(), size_t(kClients * (kWrites + 1)));
    for (int c = 0; c < kClients; ++c) {
        std::string lastName = "last";  // appended, not "last" + ...: GCC 12 misreads that as an overflow
        lastName += std::to_string(c);
        const engine::Value* last = parsed->Find(lastName);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->AsNumber(), kWrites - 1);  // each client's writes land in the order it sent them
        for (int w = 0; w < kWrites; ++w) {
            std::string name = "p";  // appended, not "p" + ...: GCC 12 misreads that as an overflow
            name += std::to_string(c) + "_" + std::to_string(w);
            const engine::Value* v = parsed->Find(name);
            ASSERT_NE(v, nullptr) << c << " " << w;
            EXPECT_EQ(v->AsNumber(), c * 1000 + w);
        }
    }
}

TEST(RankingServer, HttpsWithASelfSignedCertificateServesAClientThatTrustsIt) {
    test::TempFolder dir("fl_rank");
    const std::string cert = dir.File("cert.pem"), key = dir.File("key.pem");
    // Needs the openssl command on the machine. The certificate names the IP address because the
    // client connects by address, and -nodes leaves the key without a passphrase, so the server
    // can load it unattended.
    const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=127.0.0.1"
                             " -addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    ranking::ServerOptions options;
    options.certFile = cert;
    options.keyFile = key;
    auto server = test::StartServer(dir, options);
    // With a certificate and key set, the server must give its address as https.
    ASSERT_EQ(server->BaseUrl().rfind("https://127.0.0.1:", 0), 0u) << server->BaseUrl();
    const std::string root = server->BaseUrl() + "/.json";
    engine::Engine engine;
    auto& http = engine.GetSystem<engine::HttpClient>();

    // Has to come before SetCaFile: the client does not know the certificate yet, so the request
    // must fail in the handshake, without an HTTP reply.
    auto untrusted = FetchGet(engine, root);
    EXPECT_TRUE(untrusted->IsNetworkError());
    // The message must speak of the certificate, or a refused connection would pass as well.
    EXPECT_NE(untrusted->GetStatus().Message().find("certificate"), std::string::npos) << untrusted->GetStatus().Message();

    // A self-signed certificate is its own issuer, so the same file serves as the authority to
    // trust.
    http.SetCaFile(cert);
    auto empty = FetchGet(engine, root);
    ASSERT_TRUE(empty->GetStatus().IsOk()) << empty->GetStatus().Message();
    EXPECT_EQ(empty->Body(), "null");
    auto patched = FetchPatch(engine, root, R"({"abc":205})");
    ASSERT_TRUE(patched->GetStatus().IsOk()) << patched->GetStatus().Message();
    EXPECT_EQ(patched->Body(), R"({"abc":205})");
    auto refused = FetchPatch(engine, root, R"({"a/b":1})");
    // Over TLS a refused PATCH still arrives as an HTTP status, and the next GET shows that it
    // stored nothing.
    EXPECT_EQ(refused->HttpStatus(), 400);
    EXPECT_EQ(FetchGet(engine, root)->Body(), R"({"abc":205})");

    // Plain HTTP on the TLS port gets no reply, and the server goes on.
    EXPECT_EQ(ParseReply(Exchange(server->Port(), Get("/.json"))).status, 0);
    // The 0 above is the status ParseReply leaves when the bytes do not open with a status line.
    // This fetch shows that the failed handshake harmed neither the server nor the table.
    EXPECT_EQ(FetchGet(engine, root)->Body(), R"({"abc":205})");
}

TEST(RankingServer, ARequestThatDoesNotArriveWholeInTimeIsDroppedAndFreesItsWorker) {
    test::TempFolder dir("fl_rank");
    ranking::ServerOptions options;
    options.threads = 1;  // a held worker would stall every other client
    // Far shorter than the 2 s of dripping, so a slow request must be dropped while its bytes are
    // still coming.
    options.requestTimeoutSeconds = 0.3;
    auto server = test::StartServer(dir, options);
    const int port = server->Port();
    ASSERT_EQ(ParseReply(Exchange(port, Patch(R"({"abc":205})"))).status, 200);

    struct Case {
        const char* what;
        std::string first;  // sent at once
        std::string drip;   // then a byte every 50 ms, for 2 s
    };
    // The first two cases fall silent; the other two send a byte every 50 ms, so a limit on each
    // single read would never run out and only one on the whole request ends them. The last body
    // cannot complete by itself: 8 bytes at once and 40 dripped make 48 of the declared 50.
    const Case cases[] = {
        {"a body cut short", "PATCH /.json HTTP/1.1\r\nHost: x\r\nContent-Length: 50\r\n\r\n{\"abc\":", ""},
        {"headers that stop", "GET /.json HTTP/1.1\r\nHost: x\r\n", ""},
        {"headers that trickle in", "GET /.json HTTP/1.1\r\n", std::string(40, 'a')},
        {"a body that trickles in", "PATCH /.json HTTP/1.1\r\nHost: x\r\nContent-Length: 50\r\n\r\n{\"abc\":1", std::string(40, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int slow = test::ConnectTo(port);
        ASSERT_GE(slow, 0);
        ASSERT_EQ(::send(slow, c.first.data(), c.first.size(), MSG_NOSIGNAL), ssize_t(c.first.size()));
        std::atomic<bool> dripping{true};
        // A thread of its own keeps the bytes coming while the test sends the next request. With
        // an empty drip it ends at once.
        std::thread drip([&] {
            for (char ch : c.drip) {
                // Once the server has closed the connection the send fails, and MSG_NOSIGNAL makes
                // that an error result instead of a SIGPIPE that would end the test program.
                if (!dripping || ::send(slow, &ch, 1, MSG_NOSIGNAL) != 1) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        // The one worker is taken by the slow request until it is dropped; then this is served.
        const test::RawReply next = ParseReply(Exchange(port, Get("/.json")));
        // EXPECT and not ASSERT until the join: returning early would destroy a thread still to be
        // joined, which ends the program.
        EXPECT_EQ(next.status, 200);
        EXPECT_EQ(next.body, R"({"abc":205})");
        // The slow connection was closed by the server, without a reply that took its request.
        const std::string rest = test::ReadToEnd(slow, std::chrono::seconds(5));
        // An error reply or none at all will do; only a success would mean that the unfinished
        // request was taken.
        EXPECT_EQ(rest.find("200 OK"), std::string::npos) << rest;
        // Stops the drip early, and the join must come before the close, because the thread still
        // sends on this socket and its number could be given to another one.
        dripping = false;
        drip.join();
        ::close(slow);
    }
    EXPECT_EQ(Table(port), R"({"abc":205})");
}

TEST(RankingServer, PipelinedRequestsOnOneConnectionAreAnsweredInOrder) {
    test::TempFolder dir("fl_rank");
    // Only Open is called, not Start: ServeBytes takes the bytes directly and returns all the
    // replies in one string.
    ranking::RankingServer server(test::OptionsFor(dir.File("ranking.db")));
    ASSERT_TRUE(server.Open().IsOk());
    const std::string body = R"({"abc":205})";
    // No request asks for the connection to be closed, so under HTTP/1.1 the next one is read from
    // the same bytes. The Content-Length of 11 marks where the PATCH ends and the GET begins.
    const std::string bytes = "PATCH /.json HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body +
                              "GET /.json?orderBy=%22$value%22&limitToFirst=1 HTTP/1.1\r\nHost: x\r\n\r\n"
                              "GET /nope HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string out = server.ServeBytes(bytes);
    const test::RawReply first = ParseReply(out);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, body);
    // Searching from 1 skips the status line of the first reply.
    const size_t second = out.find("HTTP/1.1 ", 1);
    ASSERT_NE(second, std::string::npos) << out;
    const test::RawReply two = ParseReply(out.substr(second));
    EXPECT_EQ(two.status, 200);
    // The query already sees the record from the PATCH before it, so the requests were carried out
    // in order and not just answered in order.
    EXPECT_EQ(two.body, body);
    const size_t third = out.find("HTTP/1.1 ", second + 1);
    ASSERT_NE(third, std::string::npos) << out;
    // The unknown path comes last, so its 404 in third place shows that the replies did not change
    // places.
    EXPECT_EQ(ParseReply(out.substr(third)).status, 404);
}

}  // namespace
