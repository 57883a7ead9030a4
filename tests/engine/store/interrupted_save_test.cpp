// A save killed at any moment leaves the previous or the new record, never a mix or a broken file.

#include "engine/store/SaveStore.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

namespace {

// Every field derives from one generation number, so a record mixed from two saves shows.
struct Generation {
    int stage = 0;
    std::array<int, 5> bullets{};
    std::vector<int> history;
    std::string nickName;
    bool odd = false;

    static void Fields(engine::FieldTable<Generation>& t) {
        t.Add("stage", &Generation::stage).Add("bullets", &Generation::bullets).Add("history", &Generation::history)
            .Add("nickName", &Generation::nickName).Add("odd", &Generation::odd);
    }
    void Fill(int n) {
        stage = n;
        bullets.fill(n);
        // For n = 8 this gives 500 + 1 * 300 = 800 entries, and the name below gets 3000 + 3 *
        // 1000 = 6000 letters 'i'.
        history.assign(500 + n % 7 * 300, n);        // several pages, a different size every time
        nickName.assign(3000 + n % 5 * 1000, char('a' + n % 26));
        odd = n % 2;
    }
    bool Whole() const {
        // Rebuilds the generation that stage claims to be and compares the rest with it, so a
        // stage of 8 beside bullets of 7 is caught.
        Generation g;
        g.Fill(stage);
        return bullets == g.bullets && history == g.history && nickName == g.nickName && odd == g.odd;
    }
};

// Tells `done` each generation whose save has returned: from then on it must survive the kill.
[[noreturn]] void SaveForever(const std::string& path, int from, int done) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    engine::Log::SetQuiet(true);
    engine::SaveStore store(path);
    Generation g;
    for (int n = from;; ++n) {
        g.Fill(n);
        if (store.Save("data", g) && write(done, &n, sizeof n) != sizeof n) _exit(1);
    }
}

/// The last generation the killed writer reported saved, or `none`.
int LastReported(int done, int none) {
    int n = 0, last = none;
    while (read(done, &n, sizeof n) == sizeof n) last = n;
    return last;
}

TEST(InterruptedSave, AKilledWriterNeverLeavesABrokenRecord) {
    test::TempFolder dir("fl_kill");
    const std::string path = dir.File("save.db");
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> delayUs(2000, 40000);

    int last = 0, rounds = 0, advanced = 0;
    for (; rounds < 25; ++rounds) {
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(done[0]);
            SaveForever(path, last + 1, done[1]);
        }
        close(done[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const int saved = LastReported(done[0], last);
        close(done[0]);

        test::LogCapture log;
        engine::SaveStore store(path);
        Generation g;
        if (store.HasKey("data")) {
            const engine::SaveStore::LoadResult read = store.Load("data", g);
            ASSERT_TRUE(read && *read == engine::SaveStore::Found::Loaded) << read.Message();
            EXPECT_TRUE(g.Whole()) << "round " << rounds << " read a mixed record of generation " << g.stage;
            EXPECT_GE(g.stage, saved) << "round " << rounds << ": a save that had returned went missing";
            advanced += g.stage > last;
            last = g.stage;
        } else {
            EXPECT_EQ(saved, 0) << "the record vanished";
        }
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
    EXPECT_GT(advanced, 0);
}

}  // namespace
