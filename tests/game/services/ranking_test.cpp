// The ranking panel of the final clear and the own-rank line against a ranking server on
// 127.0.0.1 (our own over a SQLite file, or one answering canned bytes), through the engine's HTTP
// client: the upload, the ordered six lines and the highlight, and the "Error" alert when the
// download fails, after which the game goes on.

#include "game/services/GetRankingRealTimeFirebase.h"
#include "game/services/RankingDatabase.h"
#include "game/services/YourRanking.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/services/AlertDialog.h"
#include "engine/ui/Canvas.h"
#include "game/progression/SaveManager.h"
#include "game/ui/ClearPanel.h"
#include "server/RankingServer.h"
#include "tests/support/CannedServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using engine::GameObject;
using engine::Handle;
using game::RankingDatabase;

// Simulated time per step, independent of how long the step really takes.
constexpr float kFrame = 1.0f / 60;
// The text every ranking line starts with. Finding it afterwards shows that the line was never
// written.
constexpr const char* kOld = "old";
using Lines = std::array<std::string, 6>;

/// Our ranking server over a file of its own, holding `table` (PATCHed in through the real client).
struct OwnServer {
    // The database file lives in `folder`, so the folder has to outlive the server. A failed start
    // is reported with EXPECT, because ASSERT returns from the function and cannot be used in a
    // constructor. Passing a certificate and key makes BaseUrl an https address.
    explicit OwnServer(const test::TempFolder& folder, std::string cert = {}, std::string key = {}) {
        ranking::ServerOptions options;
        options.databasePath = folder.File("ranking.db");
        options.certFile = std::move(cert);
        options.keyFile = std::move(key);
        options.threads = 2;
        server = std::make_unique<ranking::RankingServer>(options);
        const engine::Status started = server->Start();
        EXPECT_TRUE(started) << started.Message();
    }
    std::unique_ptr<ranking::RankingServer> server;
};

/// A game scene with the record, a ranking panel of six lines and an own-rank line, its ranking at `root`.
class RankingScene {
public:
    // The ranking settings are static and shared by the whole process, so only one scene may exist
    // at a time. The 0.5 s timeout keeps the test with a server that never answers short.
    explicit RankingScene(const std::string& root) {
        RankingDatabase::rankingDatabaseRoot = root;
        RankingDatabase::fallback = {};
        RankingDatabase::timeoutSeconds = 0.5;
        save = GameObject::Create("SaveManager")->AddComponent<game::SaveManager>();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        panelObject = GameObject::Create("RankingPanel", canvas);
        // Switched off before the ranking component is added, so that opening the panel in
        // OpenPanel is what starts the upload and the load.
        panelObject->SetActive(false);
        board = GameObject::Create("Board", panelObject)->AddComponent<engine::RectTransform>();
        highlight = GameObject::Create("Highlight", &board->gameObject())->AddComponent<engine::RectTransform>();
        panel = panelObject->AddComponent<game::GetRankingRealTimeFirebase>([&](game::GetRankingRealTimeFirebase& p) {
            p.rankingPanel = Handle(board);
            p.highlight = Handle(highlight);
            for (int i = 0; i < 6; ++i) {
                GameObject* line = GameObject::Create("Line" + std::to_string(i), &board->gameObject());
                line->AddComponent<engine::RectTransform>();
                // Gives heights of 130, 78, 26, -26, -78 and -130. They are all different, which
                // lets HighlightedLine identify a line by its height alone.
                line->transform.SetLocalPosition(glm::vec3(0, 130 - 52 * i, 0));
                auto* text = line->AddComponent<engine::Text>();
                text->text = kOld;
                p.rankingTexts.push_back(Handle(text));
            }
        });
        GameObject* rankLine = GameObject::Create("YourRanking", canvas);
        // Inactive for the same reason as the panel: the test decides when the own-rank request
        // starts.
        rankLine->SetActive(false);
        rankText = rankLine->AddComponent<engine::Text>();
        rankLine->AddComponent<game::YourRanking>([&](game::YourRanking& y) { y.text = Handle(rankText); });
    }
    // Puts back the static values, which would otherwise carry over into the next test, as would a
    // time scale left at 0 by OpenPanel.
    ~RankingScene() {
        RankingDatabase::rankingDatabaseRoot.clear();
        RankingDatabase::timeoutSeconds = 10;
        engine::Time::SetTimeScale(1);
    }

    engine::HttpClient& Http() { return engine.GetSystem<engine::HttpClient>(); }
    const std::deque<engine::Alert>& Alerts() { return engine.GetSystem<engine::AlertDialog>().History(); }

    /// Steps frames, giving the transfers time on the wall clock, until `done` holds (or a bound passes).
    template <class Done>
    void StepUntil(Done done, int frames = 3000) {
        // The condition is tested before each step, so nothing runs if it already holds. Running
        // out of frames is not reported here, and the caller's own checks have to notice it.
        for (int i = 0; i < frames && !done(); ++i) {
            engine.Step(kFrame);
            // Frames are simulated and would be used up long before a real socket answers.
            // Sleeping 1 ms while a transfer is open gives 3000 frames at least 3 s of real time.
            if (Http().InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void StepUntilTransfersEnd() {
        // Both counts are needed: a transfer can be finished while its response still waits to be
        // handed over in a later frame.
        StepUntil([&] { return Http().InFlight() == 0 && Http().AwaitingDelivery() == 0; });
    }

    /// Opens the panel with the time scale at 0, so the load cannot start before the upload has
    /// been answered; then lets the load run to its end and the game go on for two seconds.
    void OpenPanel(const std::string& nickName, int record) {
        save->nickName = nickName;
        save->playTimerecord = record;
        engine::Time::SetTimeScale(0);
        panelObject->SetActive(true);
        // One frame for the opened panel to send its upload, so that the wait below has a transfer
        // to wait for.
        engine.Step(kFrame);
        StepUntilTransfersEnd();
        // Sixty frames at time scale 0 would expose a load that counted frames or unscaled time,
        // because the lines recorded next would have changed.
        for (int i = 0; i < 60; ++i) engine.Step(kFrame);
        uploadOnly = LinesNow();
        highlightBeforeLoad = highlight->gameObject().ActiveSelf();
        engine::Time::SetTimeScale(1);
        // Counted beforehand so that a second opening waits for a new alert and is not satisfied
        // by an old one.
        const size_t alerts = Alerts().size();
        // Either the highlight or an alert marks the end of the load. An empty nickname or an
        // unusable body brings neither, and then the 600 frames, 10 s of game time, end the wait.
        StepUntil([&] { return highlight->gameObject().ActiveSelf() || Alerts().size() > alerts; }, 600);
        // Two seconds of game time, enough for the panel's slide to reach its final height.
        for (int i = 0; i < 120; ++i) engine.Step(kFrame);
    }

    /// The table the server holds now, through the real client.
    std::string TableText() {
        // The response is shared with the client and filled in while frames are stepped, so its
        // body is read only once it is done.
        const engine::HttpResponsePtr r = Http().Get(RankingDatabase::rankingDatabaseRoot + "/.json");
        StepUntil([&] { return r->IsDone(); });
        return r->Body();
    }
    void Seed(const std::string& json) {
        // PATCH merges the members into the table and leaves other entries alone.
        const engine::HttpResponsePtr r = Http().Patch(RankingDatabase::rankingDatabaseRoot + "/.json", json);
        StepUntil([&] { return r->IsDone(); });
        // ASSERT returns from Seed only. The calling test carries on with an unseeded table.
        ASSERT_TRUE(r->GetStatus().IsOk()) << r->GetStatus().Message();
    }

    Lines LinesNow() const {
        Lines out;
        for (size_t i = 0; i < 6; ++i) out[i] = panel->rankingTexts[i]->text;
        return out;
    }
    /// The line the highlight marks (it sits 10 above it), or -1 while it is hidden.
    int HighlightedLine() const {
        if (!highlight->gameObject().ActiveSelf()) return -1;
        for (int i = 0; i < 6; ++i)
            if (highlight->transform().LocalPosition().y == panel->rankingTexts[size_t(i)]->transform().LocalPosition().y + 10)
                return i;
        return -2;
    }
    float BoardY() const { return board->transform().LocalPosition().y; }

    // The first member, so it is destroyed last. The raw pointers below refer to objects in its
    // scene and are not owned here.
    engine::Engine engine;
    game::SaveManager* save = nullptr;
    GameObject* panelObject = nullptr;
    engine::RectTransform* board = nullptr;
    engine::RectTransform* highlight = nullptr;
    game::GetRankingRealTimeFirebase* panel = nullptr;
    engine::Text* rankText = nullptr;
    Lines uploadOnly;
    // Starts as true so that a test which never reaches OpenPanel fails its check for false.
    bool highlightBeforeLoad = true;
};

class RankingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data path belongs to the whole process. It is saved here and put back in TearDown,
        // before the folder member is destroyed.
        previousData = engine::Application::DataPath();
        engine::Application::SetDataPath(folder.Path());
    }
    void TearDown() override { engine::Application::SetDataPath(previousData); }
    test::TempFolder folder{"fl_ranking"};
    std::string previousData;
};

// `lines` are the six texts expected after the load, and `highlighted` is a line index from 0, not
// a rank.
struct ServedCase {
    const char* what;
    const char* seed;  // PATCHed into our server first
    std::string nickName;
    int record;
    Lines lines;
    int highlighted;
};

TEST_F(RankingTest, ThePanelUploadsTheRecordAndShowsSixLinesAroundThePlayerFromOurServer) {
    // Must outlive `cases`, which keeps pointers into its buffer.
    const std::string seven = R"({"a":10,"b":20,"c":30,"d":40,"e":50,"f":60,"g":70})";
    // A player within the first six places sees the top six. Further down, the window ends with
    // the player: place 7 of 7 shows ranks 2 to 7 with the highlight on index 5. Times are split
    // into minutes and seconds, so 205 becomes 3m 25s. The smallest record ranks first.
    const std::vector<ServedCase> cases = {
        {"fewer than six entries: the others keep their text", R"({"zed":300,"abc":205,"mid":250})", "mid", 250,
         {"1. abc (3m 25s )", "2. mid (4m 10s )", "3. zed (5m 0s )", kOld, kOld, kOld}, 1},
        {"a new record is merged in and ranked", R"({"zed":300})", "abc", 205,
         {"1. abc (3m 25s )", "2. zed (5m 0s )", kOld, kOld, kOld, kOld}, 0},
        {"sixth place: the top six, the highlight on the last line", seven.c_str(), "f", 60,
         {"1. a (0m 10s )", "2. b (0m 20s )", "3. c (0m 30s )", "4. d (0m 40s )", "5. e (0m 50s )", "6. f (1m 0s )"}, 5},
        {"seventh place: ranks 2 to 7, the player on the last line", seven.c_str(), "g", 70,
         {"2. b (0m 20s )", "3. c (0m 30s )", "4. d (0m 40s )", "5. e (0m 50s )", "6. f (1m 0s )", "7. g (1m 10s )"}, 5},
        {"a worse record replaces the better one", R"({"abc":100,"zed":300})", "abc", 400,
         {"1. zed (5m 0s )", "2. abc (6m 40s )", kOld, kOld, kOld, kOld}, 1},
        {"a nickname that needs JSON escapes is sent and shown as typed", R"({"zed":300})", "q\"uo\\te \xED\x95\x9C", 90,
         {"1. q\"uo\\te \xED\x95\x9C (1m 30s )", "2. zed (5m 0s )", kOld, kOld, kOld, kOld}, 0},
        {"a nickname the server refuses: no entry, the top six, the highlight on the first line", R"({"zed":300,"abc":205})",
         "a/b.c", 10, {"1. abc (3m 25s )", "2. zed (5m 0s )", kOld, kOld, kOld, kOld}, 0},
    };
    for (const ServedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and server for each case, so entries uploaded by one case cannot show up in
        // the ranking of the next.
        const test::TempFolder db("fl_ranking_db");
        OwnServer own(db);
        RankingScene scene(own.server->BaseUrl());
        scene.Seed(c.seed);
        const test::LogCapture log;
        scene.OpenPanel(c.nickName, c.record);
        EXPECT_FALSE(scene.highlightBeforeLoad) << "the load waits on game time";
        // The upload's answer alone must not write any line.
        EXPECT_EQ(scene.uploadOnly, (Lines{kOld, kOld, kOld, kOld, kOld, kOld}));
        EXPECT_EQ(scene.LinesNow(), c.lines);
        EXPECT_EQ(scene.HighlightedLine(), c.highlighted);
        // The streamed message is evaluated only when the check fails, and then at least one alert
        // exists, so front() is never called on an empty list.
        EXPECT_TRUE(scene.Alerts().empty()) << scene.Alerts().front().message;
        EXPECT_FLOAT_EQ(scene.BoardY(), game::GetRankingRealTimeFirebase::kShownY);
    }
}

TEST_F(RankingTest, AnEmptyNicknameUploadsNothingAndLoadsNothingButThePanelStillSlidesIn) {
    const test::TempFolder db("fl_ranking_db");
    OwnServer own(db);
    RankingScene scene(own.server->BaseUrl());
    scene.Seed(R"({"zed":300})");
    // What the clear panel leaves of a name made only of zero-width spaces.
    scene.OpenPanel(game::ClearPanel::TrimZeroWidthSpaces("\xE2\x80\x8B\xE2\x80\x8B"), 100);
    EXPECT_EQ(scene.LinesNow(), (Lines{kOld, kOld, kOld, kOld, kOld, kOld}));
    EXPECT_EQ(scene.HighlightedLine(), -1);
    EXPECT_TRUE(scene.Alerts().empty());
    EXPECT_FLOAT_EQ(scene.BoardY(), game::GetRankingRealTimeFirebase::kShownY);
    // The table is still as seeded, so no entry was sent, not even one under an empty name.
    EXPECT_EQ(scene.TableText(), R"({"zed":300})");
}

// The server gives the same reply to the upload and to the load. What was uploaded therefore has
// no effect on the list, and only `reply` decides it.
struct CannedCase {
    const char* what;
    std::string reply;
    Lines lines;
    int highlighted;
};

TEST_F(RankingTest, TheListFollowsTheBodyAsItComes) {
    const std::string none = kOld;
    // In the case of equal records, "aa" with 5 comes first and the three tens follow in the order
    // yy, xx, me. That puts the player on index 3 and requires a stable sort. An empty table and
    // null differ: the first shows the highlight, the second does not.
    const std::vector<CannedCase> cases = {
        {"an empty table writes no line and shows the highlight on the first", test::CannedServer::Reply("200 OK", "{}"),
         {kOld, kOld, kOld, kOld, kOld, kOld}, 0},
        {"equal records keep the order of the response", test::CannedServer::Reply("200 OK", R"({"yy":10,"xx":10,"me":10,"aa":5})"),
         {"1. aa (0m 5s )", "2. yy (0m 10s )", "3. xx (0m 10s )", "4. me (0m 10s )", kOld, kOld}, 3},
        {"the JSON null shows nothing", test::CannedServer::Reply("200 OK", "null"), {kOld, kOld, kOld, kOld, kOld, kOld}, -1},
        {"a body that is not a table of integers changes nothing", test::CannedServer::Reply("200 OK", R"({"me":"fast"})"),
         {kOld, kOld, kOld, kOld, kOld, kOld}, -1},
        {"garbage changes nothing", test::CannedServer::Reply("200 OK", "<html>no</html>"), {kOld, kOld, kOld, kOld, kOld, kOld}, -1},
    };
    for (const CannedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Constructed before the scene and so destroyed after it, which keeps the server up while
        // requests may still be open.
        test::CannedServer server(c.reply);
        RankingScene scene(server.BaseUrl());
        scene.OpenPanel("me", 10);
        EXPECT_EQ(scene.LinesNow(), c.lines);
        EXPECT_EQ(scene.HighlightedLine(), c.highlighted);
        EXPECT_TRUE(scene.Alerts().empty());
    }
}

TEST_F(RankingTest, AFailedDownloadShowsTheErrorAlertWithTheRequestsErrorTextAndTheGameGoesOn) {
    int closedPort = 0;
    {
        // Takes a port the system just gave out and closes it again, so that a connection to it is
        // refused.
        test::CannedServer gone("");
        closedPort = gone.Port();
    }
    struct Failure {
        const char* what;
        std::unique_ptr<test::CannedServer> server;
        // Used only when there is no server, as in the refused connection.
        std::string root;
        const char* told;  // what the alert's text says, in the client's words
    };
    // Filled with push_back because the entries own their servers through unique_ptr, and a braced
    // initializer list would have to copy them. All servers stay up until the test ends.
    std::vector<Failure> failures;
    failures.push_back({"a refused connection", nullptr, "http://127.0.0.1:" + std::to_string(closedPort), "connect"});
    failures.push_back({"an HTTP 500", std::make_unique<test::CannedServer>(test::CannedServer::Reply("500 Internal Server Error", R"({"error":"x"})")), "", "500"});
    // The second argument keeps the connection open without an answer, so the client's 0.5 s
    // timeout has to end the request.
    failures.push_back({"a server that never answers", std::make_unique<test::CannedServer>("", true), "", "timed out"});
    failures.push_back({"a reply cut off mid-body", std::make_unique<test::CannedServer>(
        "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"me\":1", false), "", "transfer closed"});
    failures.push_back({"a connection closed before any reply", std::make_unique<test::CannedServer>("", false), "", "Empty reply"});
    failures.push_back({"a status line of garbage", std::make_unique<test::CannedServer>("\x01\x02garbage\r\n\r\n", false), "", "HTTP/0.9"});
    for (Failure& f : failures) {
        SCOPED_TRACE(f.what);
        RankingScene scene(f.server ? f.server->BaseUrl() : f.root);
        scene.OpenPanel("me", 10);
        // The upload fails against the same server, yet there is exactly one alert: a failed
        // upload is not shown to the player.
        ASSERT_EQ(scene.Alerts().size(), 1u);
        const engine::Alert& alert = scene.Alerts().front();
        EXPECT_EQ(alert.title, "Error");
        EXPECT_EQ(alert.button, "OK");
        EXPECT_NE(alert.message.find(f.told), std::string::npos) << alert.message;
        EXPECT_EQ(scene.LinesNow(), (Lines{kOld, kOld, kOld, kOld, kOld, kOld}));
        EXPECT_EQ(scene.HighlightedLine(), -1);
        // The game goes on: the slide ends, and the panel opens again to the same alert.
        EXPECT_FLOAT_EQ(scene.BoardY(), game::GetRankingRealTimeFirebase::kShownY);
        // The panel has to be switched off first, since activating an active object would not open
        // it again.
        scene.panelObject->SetActive(false);
        scene.OpenPanel("me", 10);
        EXPECT_EQ(scene.Alerts().size(), 2u);
    }
}

TEST_F(RankingTest, TheOwnRankLineShowsThePlayersPlaceOrTheFirstWhenTheNameIsMissing) {
    const test::TempFolder db("fl_ranking_db");
    OwnServer own(db);
    RankingScene scene(own.server->BaseUrl());
    scene.Seed(R"({"a":10,"b":20,"c":30})");
    // An empty nickname asks for nothing, so the text keeps the value the test gave it. An unknown
    // name is different: it is shown as first.
    const struct {
        const char* nickName;
        const char* shown;
    } cases[] = {{"c", "Rank #3"}, {"a", "Rank #1"}, {"nobody", "Rank #1"}, {"", "unchanged"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nickName);
        // Reset before each activation, because the wait below ends as soon as the text differs
        // from this value.
        scene.rankText->text = "unchanged";
        scene.save->nickName = c.nickName;
        scene.rankText->gameObject().SetActive(true);
        // For the empty nickname the text never changes, so all 300 frames run, 5 s of game time
        // in which a late answer would show.
        scene.StepUntil([&] { return scene.rankText->text != "unchanged"; }, 300);
        EXPECT_EQ(scene.rankText->text, c.shown);
        scene.rankText->gameObject().SetActive(false);
    }
    EXPECT_EQ(scene.TableText(), R"({"a":10,"b":20,"c":30})") << "the own-rank line uploads nothing";
}

TEST_F(RankingTest, OverHttpsThePanelSpeaksTheSameTwoExchanges) {
    const test::TempFolder db("fl_ranking_db");
    const std::string cert = db.File("cert.pem"), key = db.File("key.pem");
    // Creates a self-signed certificate valid for one day, which needs the openssl command on the
    // machine. The subjectAltName carries the IP address because the client connects by address,
    // and that is what the certificate is checked against.
    const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=127.0.0.1"
                             " -addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    OwnServer own(db, cert, key);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    ASSERT_EQ(own.server->BaseUrl().rfind("https://", 0), 0u);
    RankingScene scene(own.server->BaseUrl());
    // A self-signed certificate is in no system store. The client has to be given it before Seed
    // sends the first request.
    scene.Http().SetCaFile(cert);
    scene.Seed(R"({"zed":300})");
    scene.OpenPanel("abc", 205);
    EXPECT_EQ(scene.LinesNow(), (Lines{"1. abc (3m 25s )", "2. zed (5m 0s )", kOld, kOld, kOld, kOld}));
    EXPECT_EQ(scene.HighlightedLine(), 0);
    EXPECT_TRUE(scene.Alerts().empty());
}

TEST(RankingDatabase, TheUploadIsOneCompactMemberPatchedWithoutHeadersOfItsOwn) {
    // Only builds the request, so no network is involved. The quote in the name has to arrive
    // escaped in the body, and the path is "/.json" directly under the root.
    const engine::HttpRequest r = RankingDatabase::UploadRequest("https://db.example", "a\"b", 205);
    EXPECT_EQ(r.method, engine::HttpRequest::Method::Patch);
    EXPECT_EQ(r.url, "https://db.example/.json");
    EXPECT_EQ(r.body, R"({"a\"b":205})");
    EXPECT_TRUE(r.headers.empty());
}

TEST(ClearPanel, OnlyZeroWidthSpacesAtTheEndsAreTrimmed) {
    // U+200B as its three UTF-8 bytes. Trimming has to remove whole groups of three, or a broken
    // character would remain.
    const std::string z = "\xE2\x80\x8B";
    const std::pair<std::string, std::string> cases[] = {
        {z + "abc" + z + z, "abc"}, {" abc ", " abc "}, {"a" + z + "b", "a" + z + "b"}, {z + z, ""}, {"", ""},
        {z + " x " + z, " x "},
    };
    // An ordinary space stops the trimming and is kept, and a zero-width space between letters
    // stays. A name made only of them becomes empty, which the ranking panel treats as no name.
    for (const auto& [typed, kept] : cases) EXPECT_EQ(game::ClearPanel::TrimZeroWidthSpaces(typed), kept) << typed;
}

}  // namespace
