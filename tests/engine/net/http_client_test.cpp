/*
 * Runs the HTTP client against servers on the loopback address, from ordinary replies to refused,
 * slow, oversized, malformed and encrypted ones. Transfers go on outside the frame loop, but a
 * response counts as done, and its callback runs, only in an engine step, so the tests step frames
 * until IsDone. A reply with an error status and a network error are kept apart: the first has a
 * status and a body, the second reads as status 0. Servers answer on threads of their own, so
 * whatever a handler uses must be declared before its server and so outlive it.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

using engine::HttpClient;
using engine::HttpResponse;

// Holds a handler of a LocalServer until opened (or until `limit` passes). Declare it before the
// server: the server's thread must be stopped, and every handler gone, before the gate dies.
class Gate {
public:
    // The predicate covers wake-ups without cause and a gate opened before the wait began. The
    // limit lets a handler go even if a test ends early and never opens the gate.
    void Wait(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock lock(m_);
        cv_.wait_for(lock, limit, [&] { return open_; });
    }
    // The flag is set under the lock, so a waiter cannot check it and then miss the notification.
    // Once open, the gate stays open.
    void Open() {
        {
            std::lock_guard lock(m_);
            open_ = true;
        }
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

// A server on 127.0.0.1 on a free port, serving from its own thread for the life of the test.
class LocalServer {
public:
    // Taken as a pointer to the base class, so the TLS test can hand in an SSLServer.
    explicit LocalServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : server_(std::move(server)) {}
    ~LocalServer() { Stop(); }
    httplib::Server& operator*() { return *server_; }
    httplib::Server* operator->() { return server_.get(); }

    void Start() {
        // Binding happens on the calling thread, so the port is known before the server thread
        // starts and Url can be used as soon as Start returns.
        port_ = server_->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // stop() only reaches a server that is already accepting.
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Does nothing if the server was never started or has already been stopped, so the destructor
    // can call it in any case.
    void Stop() {
        if (!thread_.joinable()) return;
        server_->stop();
        thread_.join();
    }
    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Port() const { return port_; }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

// A bare TCP server on 127.0.0.1 that answers every connection with fixed bytes and then closes
// it: for replies no HTTP server library would send.
class RawServer {
public:
    // The address is zeroed, so port 0 asks the system for a free one and getsockname reads back
    // which it gave. The thread starts last, when the reply and the socket it uses are set.
    explicit RawServer(std::string reply) : reply_(std::move(reply)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) == 0 && ::listen(fd_, 8) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // The socket is closed after the join, so the thread never polls a closed descriptor. The poll
    // in Serve wakes after 20 ms at the latest when idle, which keeps the join short.
    ~RawServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/.json"; }

private:
    // Takes one connection at a time. MSG_NOSIGNAL turns a client that has already hung up into a
    // failed send instead of a signal that would end the test program.
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string request;
            char buf[4096];
            // A request may come in pieces, so it is read up to the blank line that ends its
            // headers. That is enough for a GET, which has no body here. If the client closes
            // first, the loop ends as well.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, size_t(n));
            }
            ::send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    std::string reply_;
    int fd_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Runs frames until the response is handed over (or a generous number of frames have passed).
void StepUntilDone(engine::Engine& engine, const engine::HttpResponsePtr& r) {
    // The pause gives the transfer real time to progress. The limit comes to at least 8 seconds,
    // longer than a gate holds a handler by default.
    for (int i = 0; i < 4000 && !r->IsDone(); ++i) {
        engine.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A failed assertion leaves this helper only; the calling test carries on.
    ASSERT_TRUE(r->IsDone());
}

TEST(HttpClient, AGetDeliversTheStatusAndTheBodyWithMembersInTextOrder) {
    LocalServer server;
    // Neither the names nor the values are in sorted order, and two values are equal, so any
    // reordering of the members would show.
    server->Get("/.json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"zed":300,"abc":205,"mid":205})", "application/json");
    });
    server.Start();
    engine::Engine engine;
    auto& http = engine.GetSystem<HttpClient>();
    auto r = http.Get(server.Url("/.json"));
    StepUntilDone(engine, r);

    EXPECT_TRUE(r->GetStatus().IsOk());
    EXPECT_EQ(r->HttpStatus(), 200);
    EXPECT_TRUE(r->GetStatus().Message().empty());
    engine::Result<engine::Value> json = r->BodyJson();
    ASSERT_TRUE(json.IsOk()) << json.Message();
    const engine::Value& table = *json;
    ASSERT_TRUE(table.IsObject());
    ASSERT_EQ(table.AsObject().size(), 3u);
    EXPECT_EQ(table.AsObject()[0].first, "zed");
    EXPECT_EQ(table.AsObject()[1].first, "abc");
    EXPECT_EQ(table.AsObject()[2].first, "mid");
    // A delivered request no longer counts as in flight.
    EXPECT_EQ(http.InFlight(), 0u);
}

TEST(HttpClient, APatchSendsItsJsonBodyUnchanged) {
    // The handler writes these strings on the server's thread and the test reads them on its own,
    // so both sides take the lock.
    std::mutex m;
    std::string method, body, type;
    LocalServer server;  // after what its handler writes: stopped before that goes
    server->Patch("/.json", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m);
        method = req.method;
        body = req.body;
        type = req.get_header_value("Content-Type");
        res.set_content("{}", "application/json");
    });
    server.Start();
    engine::Engine engine;
    // Holds an escaped quote, a non-ASCII letter and a closing brace: parsing the body and writing
    // it out again could change such text, so it must go out byte for byte.
    const std::string sent = R"({"na\"me 한":205})";
    auto r = engine.GetSystem<HttpClient>().Patch(server.Url("/.json"), sent);
    StepUntilDone(engine, r);

    EXPECT_TRUE(r->GetStatus().IsOk()) << r->GetStatus().Message();
    std::lock_guard lock(m);
    EXPECT_EQ(method, "PATCH");
    EXPECT_EQ(body, sent);
    // The caller gave no content type; the client adds this one to the JSON body.
    EXPECT_EQ(type, "application/json; charset=utf-8");
}

TEST(HttpClient, AnErrorStatusIsAnHttpErrorWithTheStatusLineAsItsText) {
    struct Case {
        int status;
        const char* text;
    };
    const Case cases[] = {{400, "HTTP/1.1 400 Bad Request"}, {401, "HTTP/1.1 401 Unauthorized"},
                          {404, "HTTP/1.1 404 Not Found"}, {500, "HTTP/1.1 500 Internal Server Error"},
                          {503, "HTTP/1.1 503 Service Unavailable"}};
    LocalServer server;
    // The digits in the path become the reply's status, so one handler serves all cases.
    server->Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        res.set_content(R"({"error":"nope"})", "application/json");
    });
    server.Start();
    engine::Engine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        auto r = engine.GetSystem<HttpClient>().Get(server.Url("/status/" + std::to_string(c.status)));
        StepUntilDone(engine, r);
        EXPECT_TRUE(r->GetStatus().IsFailed());
        // The server did answer, so this is a failure but not a network error. The status is found
        // in HttpStatus and again as the status detail, and the body sent with the error stays
        // readable.
        EXPECT_FALSE(r->IsNetworkError());
        EXPECT_EQ(r->HttpStatus(), c.status);
        EXPECT_EQ(r->GetStatus().Detail(), c.status);
        EXPECT_EQ(r->GetStatus().Message(), c.text);
        EXPECT_FALSE(r->TimedOut());
        EXPECT_EQ(r->Body(), R"({"error":"nope"})");
    }
}

TEST(HttpClient, ARefusedConnectionIsANetworkErrorWithoutAStatus) {
    int port;
    {
        // Started only to be given a port that was just free. The scope stops the server, so the
        // connection that follows is refused.
        LocalServer closed;
        closed.Start();
        port = closed.Port();
    }  // nothing listens there any more
    engine::Engine engine;
    test::LogCapture log;
    auto r = engine.GetSystem<HttpClient>().Get("http://127.0.0.1:" + std::to_string(port) + "/.json");
    StepUntilDone(engine, r);
    EXPECT_TRUE(r->IsNetworkError());
    EXPECT_EQ(r->HttpStatus(), 0);
    EXPECT_FALSE(r->TimedOut());
    // Leaves out the first letter, so the check holds for "Connect" and "connect" alike.
    EXPECT_NE(r->GetStatus().Message().find("onnect"), std::string::npos) << r->GetStatus().Message();
    // The failure is also logged once, with the method and the same message.
    EXPECT_EQ(log.Count({"net", "GET", r->GetStatus().Message()}), 1);
}

TEST(HttpClient, OnlyHttpAndHttpsAddressesAreFetched) {
    test::TempFolder dir("fl_net");
    // The file exists and can be read, so an empty body shows that the address was turned down and
    // not that the file was missing.
    const std::string local = dir.File("secret.txt");
    test::TempFolder::WriteAll(local, "secret");
    engine::Engine engine;
    test::LogCapture log;
    // An unsupported scheme, an empty address and plain text all take the normal way: a response
    // is returned at once and ends as a network error after some frames.
    for (const std::string& url : {"file://" + local, std::string("ftp://127.0.0.1:1/x"), std::string(), std::string("no address")}) {
        SCOPED_TRACE(url);
        auto r = engine.GetSystem<HttpClient>().Get(url);
        StepUntilDone(engine, r);
        EXPECT_TRUE(r->IsNetworkError());
        EXPECT_TRUE(r->Body().empty());
        EXPECT_FALSE(r->GetStatus().Message().empty());
    }
}

TEST(HttpClient, AServerThatDoesNotAnswerInTimeIsATimedOutNetworkError) {
    Gate gate;
    LocalServer server;
    server->Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        // Holds the reply for up to 5 seconds, far beyond the 0.2 second limit below.
        gate.Wait();
        res.set_content("late", "text/plain");
    });
    server.Start();
    engine::Engine engine;
    engine::HttpRequest req;
    req.url = server.Url("/slow");
    req.timeoutSeconds = 0.2;
    auto r = engine.GetSystem<HttpClient>().Send(req);
    StepUntilDone(engine, r);
    // Lets the handler go now, since stopping the server joins its thread and would otherwise wait
    // for the gate's own limit.
    gate.Open();

    EXPECT_TRUE(r->IsNetworkError());
    EXPECT_TRUE(r->TimedOut());
    EXPECT_EQ(r->HttpStatus(), 0);
    EXPECT_FALSE(r->GetStatus().Message().empty());
    EXPECT_TRUE(r->Body().empty());
}

TEST(HttpClient, AnOversizedBodyEndsAsANetworkError) {
    LocalServer server;
    server->Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(100000, 'x'), "text/plain");
    });
    server.Start();
    engine::Engine engine;
    auto& http = engine.GetSystem<HttpClient>();
    // Set before the request is sent. The reply is a hundred times larger than this limit.
    http.SetMaxBodyBytes(1000);
    auto r = http.Get(server.Url("/big"));
    StepUntilDone(engine, r);
    EXPECT_TRUE(r->IsNetworkError());
    EXPECT_EQ(r->GetStatus().Message(), "Response too large");
}

TEST(HttpClient, ARepliedBodyThatIsHostileJsonIsAnErrorFromBodyJson) {
    struct Case {
        const char* path;
        std::string body, error;
    };
    // 1e400 is beyond the largest double, about 1.8e308. In the deep case 256 opening brackets are
    // accepted and the next one, in column 257, is refused, so the parser stops long before the
    // nesting could exhaust the stack.
    const Case cases[] = {
        {"/overflow", "[1e400]", "number overflow parsing '1e400' at line 1, column 2"},
        {"/deep", std::string(60000, '[') + std::string(60000, ']'), "nesting deeper than 256 levels at line 1, column 257"},
    };
    LocalServer server;
    // The handlers keep references into the array of cases, which is declared before the server
    // and so outlives it.
    for (const Case& c : cases)
        server->Get(c.path, [&c](const httplib::Request&, httplib::Response& res) { res.set_content(c.body, "application/json"); });
    server.Start();
    engine::Engine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = engine.GetSystem<HttpClient>().Get(server.Url(c.path));
        StepUntilDone(engine, r);
        // The transfer itself succeeded; the error belongs to BodyJson alone.
        ASSERT_TRUE(r->GetStatus().IsOk()) << r->GetStatus().Message();
        engine::Result<engine::Value> json = r->BodyJson();
        EXPECT_TRUE(json.GetStatus().IsFailed());
        EXPECT_FALSE(json.HasValue());
        EXPECT_EQ(json.Message(), c.error);
    }
}

TEST(HttpClient, AReplyCutOffInItsHeadersOrDeclaredBeyondTheLimitIsANetworkError) {
    struct Case {
        std::string reply;  // sent as is, then the connection is closed
        const char* error;
    };
    // The first three replies end before the blank line that closes the headers, so they are
    // incomplete, even where a length over the limit was already declared. The last has whole
    // headers and sends just 500 bytes, under the limit of 1000: its declared 100000 is what makes
    // it too large.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\n", "Incomplete reply from server"},
        {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n", "Incomplete reply from server"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n", "Incomplete reply from server"},
        {std::string("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n").append(500, 'x'), "Response too large"},
    };
    engine::Engine engine;
    auto& http = engine.GetSystem<HttpClient>();
    http.SetMaxBodyBytes(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.substr(0, 60));
        RawServer server(c.reply);
        auto r = http.Get(server.Url());
        StepUntilDone(engine, r);
        EXPECT_TRUE(r->IsNetworkError());
        // A 200 line did arrive, but a reply that fails this way must not pass for an answer, so
        // status and body stay empty.
        EXPECT_EQ(r->HttpStatus(), 0);
        EXPECT_EQ(r->GetStatus().Message(), c.error);
        EXPECT_TRUE(r->Body().empty());
    }
    // A whole reply within the limit still succeeds.
    RawServer whole("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nnull");
    auto r = http.Get(whole.Url());
    StepUntilDone(engine, r);
    EXPECT_TRUE(r->GetStatus().IsOk()) << r->GetStatus().Message();
    // The declared length of 4 matches the body, so the error cases above left the client usable.
    EXPECT_EQ(r->Body(), "null");
}

TEST(HttpClient, ATimeoutThatIsHugeNotANumberOrNotPositiveStillLetsAPromptReplyArrive) {
    // Each of these once became a 1 ms limit, so a reply taking a moment timed out.
    const double timeouts[] = {1e300, std::numeric_limits<double>::infinity(), std::nan(""), -5, 0};
    LocalServer server;
    server->Get("/.json", [](const httplib::Request&, httplib::Response& res) {
        // Long enough for a limit of a few milliseconds to run out, yet short for any sensible
        // default.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        res.set_content("{}", "application/json");
    });
    server.Start();
    engine::Engine engine;
    // All five requests are sent before the first wait, so they can be in flight together. The
    // responses keep the order of the timeouts, which lets the trace below name the right one.
    std::vector<engine::HttpResponsePtr> responses;
    for (double t : timeouts) {
        engine::HttpRequest req;
        req.url = server.Url("/.json");
        req.timeoutSeconds = t;
        responses.push_back(engine.GetSystem<HttpClient>().Send(req));
    }
    for (size_t i = 0; i < responses.size(); ++i) {
        SCOPED_TRACE(timeouts[i]);
        StepUntilDone(engine, responses[i]);
        EXPECT_TRUE(responses[i]->GetStatus().IsOk()) << responses[i]->GetStatus().Message();
        EXPECT_FALSE(responses[i]->TimedOut());
    }
}

// Waits for a routine of its own on a request, as the ranking does.
class Fetcher : public engine::Component {
public:
    std::string url;
    std::vector<std::string> journal;
    // The url is read when the routine runs, so it has to be set on the component before its first
    // frame.
    void Start() override { StartRoutine(Fetch(), "Fetch"); }
    // The routine holds its response across the wait, so status and body can be read after it
    // resumes. The journal shows how far it came.
    engine::Routine Fetch() {
        auto r = engine::Engine::Get().GetSystem<HttpClient>().Get(url);
        journal.push_back("sent");
        co_await r->Wait();
        journal.push_back("resumed " + std::to_string(r->HttpStatus()) + " " + r->Body());
    }
};

TEST(HttpClient, CompletionIsHandedToTheMainThreadInTheFrameLoop) {
    LocalServer server;
    server->Get("/.json", [](const httplib::Request&, httplib::Response& res) { res.set_content("null", "application/json"); });
    server.Start();
    engine::Engine engine;
    auto& http = engine.GetSystem<HttpClient>();

    std::thread::id callbackThread;
    int calls = 0;
    // The callback writes to locals of the test without a lock; that works because it runs on this
    // thread, inside Step.
    auto r = http.Get(server.Url("/.json"), [&](const HttpResponse& res) {
        callbackThread = std::this_thread::get_id();
        ++calls;
        EXPECT_TRUE(res.IsDone());
    });
    // The worker finishes on its own, but nothing reaches the game between frames.
    for (int i = 0; i < 4000 && http.AwaitingDelivery() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The transfer is over and waits for a frame: until then the response is not done and the
    // callback has not run.
    ASSERT_EQ(http.AwaitingDelivery(), 1u);
    EXPECT_FALSE(r->IsDone());
    EXPECT_EQ(calls, 0);
    // One frame hands the response over; the checks below also prove that the callback ran once
    // and on the thread that steps the engine.
    engine.Step(1.0f / 60);
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());

    // A routine waiting on a request resumes in a frame after the hand-over.
    auto* go = engine::GameObject::Create("Fetcher");
    auto* f = go->AddComponent<Fetcher>();
    f->url = server.Url("/.json");
    // Two journal entries mean that the routine has both sent its request and resumed.
    for (int i = 0; i < 4000 && f->journal.size() < 2; ++i) {
        engine.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(f->journal, (std::vector<std::string>{"sent", "resumed 200 null"}));
}

// Writes a self-signed certificate for 127.0.0.1, valid for a day, and its key as PEM files.
void MakeCertificate(const std::string& certFile, const std::string& keyFile) {
    // The key and the certificate are held by smart pointers with the OpenSSL free functions, so
    // an assertion that returns early still releases them.
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    ASSERT_TRUE(key);
    const std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    ASSERT_TRUE(cert);
    X509_set_version(cert.get(), 2);  // v3, for the extensions
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Starts a minute in the past, so the certificate is already valid when the test uses it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    ASSERT_EQ(X509_set_pubkey(cert.get(), key.get()), 1);
    // This points into the certificate, which keeps ownership, so it is not freed here. The same
    // name then becomes the issuer, as a self-signed certificate requires.
    X509_NAME* name = X509_get_subject_name(cert.get());
    ASSERT_EQ(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0), 1);
    ASSERT_EQ(X509_set_issuer_name(cert.get(), name), 1);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both issuer and subject. The key identifier below is a hash of its public
    // key, so the key must have been set by now.
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    // CA:TRUE lets the certificate be its own trust anchor when given as the CA file. The address
    // stands in the alternative names as an IP entry, which is what a client compares when it
    // connects to an address and not a host name.
    const std::pair<int, const char*> extensions[] = {
        {NID_basic_constraints, "critical,CA:TRUE"}, {NID_subject_key_identifier, "hash"}, {NID_subject_alt_name, "IP:127.0.0.1"}};
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        ASSERT_NE(ext, nullptr) << value;
        const int added = X509_add_ext(cert.get(), ext, -1);
        // X509_add_ext stores a copy, so the extension is freed here, before the check that may
        // return.
        X509_EXTENSION_free(ext);
        ASSERT_EQ(added, 1) << value;
    }
    // Signed last, because the signature covers everything set above. The call returns the
    // signature's size, or 0 on failure.
    ASSERT_GT(X509_sign(cert.get(), key.get(), EVP_sha256()), 0);

    // A file that cannot be opened and a write that fails both give false. The file is closed when
    // the lambda returns, so it is complete before anyone reads it.
    const auto write = [](const std::string& path, const std::function<int(BIO*)>& put) {
        const std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new_file(path.c_str(), "w"), BIO_free);
        return out && put(out.get()) == 1;
    };
    ASSERT_TRUE(write(certFile, [&](BIO* out) { return PEM_write_bio_X509(out, cert.get()); }));
    ASSERT_TRUE(write(keyFile, [&](BIO* out) {
        // No cipher is given, so the key is stored unencrypted and the server can load it without
        // a password.
        return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    }));
}

TEST(HttpClient, HttpsPeersAreVerified) {
    test::TempFolder dir("fl_tls");
    const std::string cert = dir.File("cert.pem"), key = dir.File("key.pem");
    // A failed assertion inside the helper would only leave the helper; this wrapper ends the test
    // too.
    ASSERT_NO_FATAL_FAILURE(MakeCertificate(cert, key));

    LocalServer server(std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str()));
    ASSERT_TRUE(server->is_valid());
    server->Get("/.json", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    server.Start();
    engine::Engine engine;
    auto& http = engine.GetSystem<HttpClient>();

    // Nothing vouches for the self-signed certificate yet, so the request must fail with a message
    // about the certificate.
    auto untrusted = http.Get(server.Url("/.json", "https"));
    StepUntilDone(engine, untrusted);
    EXPECT_TRUE(untrusted->IsNetworkError());
    EXPECT_NE(untrusted->GetStatus().Message().find("certificate"), std::string::npos) << untrusted->GetStatus().Message();

    // The same client and server again, with the certificate now named as a CA: the new setting
    // applies to later requests, and the peer passes.
    http.SetCaFile(cert);
    auto trusted = http.Get(server.Url("/.json", "https"));
    StepUntilDone(engine, trusted);
    EXPECT_TRUE(trusted->GetStatus().IsOk()) << trusted->GetStatus().Message();
}

TEST(HttpClient, AnEngineShutDownWithTransfersRunningEndsCleanly) {
    Gate gate;
    LocalServer server;
    server->Get("/hang", [&](const httplib::Request&, httplib::Response&) { gate.Wait(); });
    server.Start();
    int calls = 0;
    {
        // The inner scope destroys the engine while the handler is still held at the gate, so the
        // shutdown meets an unfinished transfer.
        engine::Engine engine;
        auto r = engine.GetSystem<HttpClient>().Get(server.Url("/hang"), [&](const HttpResponse&) { ++calls; });
        engine.Step(1.0f / 60);
    }
    // Opened once the engine is gone, so the server can stop without waiting out the gate.
    gate.Open();
    // The unfinished request was dropped with the engine, and its callback never ran.
    EXPECT_EQ(calls, 0);
}

}  // namespace
