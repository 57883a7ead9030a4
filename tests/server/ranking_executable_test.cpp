// firingline-ranking as a program: its flags, and its stop on SIGTERM with the table kept.

#include "tests/server/RankingTestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Runs the ranking server's program as a child process and judges it from outside, by its output,
// its exit status and its answers over HTTP. Spawn returns the pid with the read ends of two
// pipes, the output is read from those, and Wait then reaps the child. The caller closes both pipe
// ends. Bad flags must end in status 2, an unusable database in 1 and SIGTERM in 0.
extern char** environ;

namespace {

struct Child {
    // Stays -1 when the child could not be started.
    pid_t pid = -1;
    int out = -1, err = -1;  // the child's stdout and stderr
};

Child Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string exe = FL_RANKING_EXE;
    argv.push_back(exe.data());
    // argv takes pointers to writable text, so the strings are copied and must stay in place until
    // posix_spawn has returned.
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2], err[2];
    Child run;
    if (::pipe(out) != 0 || ::pipe(err) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    if (posix_spawn(&run.pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) run.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // Only the read ends are kept. Had the parent left its write ends open, ReadToEnd would see no
    // end of file when the child exits and would wait out its limit.
    run.out = out[0];
    run.err = err[0];
    return run;
}

// The exit status, or -1 when it did not exit by itself within the limit (it is killed then).
int Wait(const Child& run, int seconds = 10) {
    int status = 0;
    // Polls every 10 ms, so 10 seconds make 1000 tries.
    for (int i = 0; i < seconds * 100; ++i) {
        // Death by a signal is given as 128 plus its number, so an abort (6) gives 134 and cannot
        // pass for a usage error's 2.
        if (::waitpid(run.pid, &status, WNOHANG) == run.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        ::usleep(10000);
    }
    ::kill(run.pid, SIGKILL);
    ::waitpid(run.pid, &status, 0);
    return -1;
}

// Reads the child's stdout up to the first newline.
std::string FirstLine(int fd) {
    std::string line;
    char c;
    // The tries count both waits and bytes read: about 10 s of silence or 1000 characters end the
    // loop. An end of file returns what has come so far.
    for (int i = 0; i < 1000; ++i) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        if (::read(fd, &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    return line;
}

TEST(RankingExecutable, HostileFlagsEndInAUsageErrorNotACrash) {
    const std::vector<std::vector<std::string>> cases = {
        {"--listen", "nowhere"},       {"--listen", "127.0.0.1:65536"}, {"--listen", "127.0.0.1:-1"},
        {"--listen", "::1:80"},        {"--listen", "127.0.0.1:80x"},   {"--listen", ":"},
        {"--max-body", "0"},           {"--max-body", "-5"},            {"--max-body", "99999999999999999999999"},
        {"--max-body", "1G"},          {"--threads", "0"},              {"--threads", "2K"},
        {"--db", ""},                  {"--db"},                        {"--cert", "c.pem"},
        {"--bogus"},                   {"extra"},                       {std::string(100000, '-')},
    };
    for (const auto& args : cases) {
        // Cut to 20 characters so that the flag of 100000 dashes does not flood the output.
        SCOPED_TRACE(args[0].substr(0, 20) + (args.size() > 1 ? " " + args[1] : ""));
        const Child run = Spawn(args);
        ASSERT_GT(run.pid, 0);
        // Read before the wait, so the child cannot hang on a full pipe.
        const std::string err = test::ReadToEnd(run.err, std::chrono::seconds(5));
        EXPECT_EQ(Wait(run), 2);
        EXPECT_NE(err.find("usage: firingline-ranking"), std::string::npos) << err;
        ::close(run.out);
        ::close(run.err);
    }
}

TEST(RankingExecutable, ServesUntilSigtermThenStopsCleanlyKeepingItsTable) {
    test::TempFolder dir("fl_rank");
    const std::string db = dir.File("shared.db");
    engine::Engine engine;
    // Both rounds use one database file: the first finds it empty and stores a record, the second
    // must find that record after the restart.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Port 0 lets the system choose a free port, so the address has to be read from the first
        // line the program prints.
        const Child run = Spawn({"--listen", "127.0.0.1:0", "--db", db});
        ASSERT_GT(run.pid, 0);
        const std::string line = FirstLine(run.out);
        const size_t at = line.find("http://127.0.0.1:");
        ASSERT_NE(at, std::string::npos) << line;
        const std::string root = line.substr(at) + "/.json";
        if (round == 0) {
            EXPECT_EQ(test::FetchGet(engine, root)->Body(), "null");
            EXPECT_TRUE(test::FetchPatch(engine, root, R"({"abc":205})")->GetStatus().IsOk());
        } else {
            EXPECT_EQ(test::FetchGet(engine, root)->Body(), R"({"abc":205})");
        }
        ::kill(run.pid, SIGTERM);
        EXPECT_EQ(Wait(run), 0);
        ::close(run.out);
        ::close(run.err);
    }

    // A file it cannot use is a named error, not a usage error.
    test::TempFolder::WriteAll(dir.File("broken.db"), std::string(4096, 'x'));
    const Child broken = Spawn({"--listen", "127.0.0.1:0", "--db", dir.File("broken.db")});
    const std::string err = test::ReadToEnd(broken.err, std::chrono::seconds(5));
    EXPECT_EQ(Wait(broken), 1);
    EXPECT_NE(err.find("is damaged"), std::string::npos) << err;
    ::close(broken.out);
    ::close(broken.err);
}

}  // namespace
