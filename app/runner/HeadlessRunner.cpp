#include "app/runner/HeadlessRunner.h"

#include "app/runner/Scenario.h"
#include "app/runner/StateDump.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/JsonValue.h"
#include "engine/scene/SceneManager.h"

#include <cstdlib>
#include <cstring>

namespace app {
namespace {
std::vector<StartupHook>& StartupHooks() {
    static std::vector<StartupHook> hooks;
    return hooks;
}
}  // namespace

bool RegisterStartupHook(StartupHook hook) {
    StartupHooks().push_back(hook);
    return true;
}

RunResult RunHeadless(const RunOptions& options) {
    RunResult result;
    auto fail = [&](std::string error) {
        result.ok = false;
        result.error = std::move(error);
        return result;
    };

    Scenario scenario;
    StateDump dump;
    bool dumping = !options.dumpFile.empty();
    int64_t frames = options.frames;
    double seconds = options.seconds;
    if (!options.scenarioFile.empty()) {
        std::string text, error;
        if (!engine::ReadTextFile(options.scenarioFile, text, error)) return fail(error);
        engine::Value doc = engine::ParseJson(text, error);
        if (!error.empty()) return fail(options.scenarioFile + ": " + error);
        if (!scenario.Read(doc, error)) return fail(options.scenarioFile + ": " + error);
        if (const engine::Value* d = doc.Find("dump"); d && !dump.Read(*d, error)) return fail(options.scenarioFile + ": " + error);
        if (const engine::Value* f = doc.Find("frames"); f && f->IsNumber() && frames < 0) frames = int64_t(f->AsNumber());
        if (const engine::Value* s = doc.Find("seconds"); s && s->IsNumber() && seconds < 0) seconds = s->AsNumber();
    }
    if (frames < 0 && seconds < 0) frames = 600;

    engine::Log::SetQuiet(options.quiet);
    engine::Random::Seed(options.seed);
    engine::Engine engine;
    for (StartupHook hook : StartupHooks()) {
        std::string error;
        if (!hook(options, error)) return fail(error);
    }
    engine::SceneManager& scenes = engine::SceneManager::Get();
    scenes.SetBuildList(options.buildList);
    if (options.buildList.empty()) return fail("no scene to run");
    if (!scenes.LoadSceneNow(0)) return fail("scene 0 (" + options.buildList[0] + ") did not load; see the log");

    size_t nextMoment = 0;
    std::string error;
    auto snapshot = [&dump](const std::string& label) { dump.Snapshot(label); };
    for (int64_t frame = 1;; ++frame) {
        if (frames >= 0 && frame > frames) break;
        if (seconds >= 0 && engine::Time::RealTime() + 1e-9 >= seconds) break;
        if (engine::Application::QuitRequested()) break;
        if (!scenario.RunDue(uint64_t(frame), engine::Time::RealTime(), snapshot, error)) return fail(error);
        engine.Step(options.frameTime);
        ++result.frames;
        const auto& moments = dump.Moments();
        while (nextMoment < moments.size() && moments[nextMoment] <= engine::Time::RealTime() + 1e-9)
            dump.Snapshot("t=" + std::to_string(moments[nextMoment++]));
    }
    result.realTime = engine::Time::RealTime();
    dump.Snapshot("end");
    if (dumping && !dump.Write(options.dumpFile, error)) return fail(error);
    return result;
}

std::string Usage() {
    return "usage: firingline [--headless] [--scene FILE]... [--frames N] [--seconds S] [--frame-time S]\n"
           "                  [--seed N] [--scenario FILE] [--dump FILE] [--data DIR] [--language LOCALE]\n"
           "                  [--ads complete|skip|nofill] [--quiet]\n";
}

bool ParseCommandLine(int argc, char** argv, RunOptions& options, bool& headless, std::string& error) {
    headless = false;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = flag + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        char* end = nullptr;
        if (flag == "--headless") {
            headless = true;
        } else if (flag == "--quiet") {
            options.quiet = true;
        } else if (flag == "--scene") {
            if (!value(v)) return false;
            options.buildList.push_back(v);
        } else if (flag == "--frames" || flag == "--seed") {
            if (!value(v)) return false;
            long long n = std::strtoll(v, &end, 10);
            if (*end || n < 0) return (error = flag + " expects a whole number"), false;
            if (flag == "--frames") options.frames = n;
            else options.seed = uint64_t(n);
        } else if (flag == "--seconds" || flag == "--frame-time") {
            if (!value(v)) return false;
            double x = std::strtod(v, &end);
            if (*end || x <= 0) return (error = flag + " expects a positive number"), false;
            if (flag == "--seconds") options.seconds = x;
            else options.frameTime = float(x);
        } else if (flag == "--scenario") {
            if (!value(v)) return false;
            options.scenarioFile = v;
        } else if (flag == "--ads") {
            if (!value(v)) return false;
            options.adsMode = v;
        } else if (flag == "--dump") {
            if (!value(v)) return false;
            options.dumpFile = v;
        } else if (flag == "--data") {
            if (!value(v)) return false;
            engine::Application::SetDataPath(v);
        } else if (flag == "--language") {
            if (!value(v)) return false;
            engine::Application::Language language;
            if (!engine::Application::ParseLanguage(v, language)) return (error = "--language expects a locale such as ko, en or ja_JP"), false;
            engine::Application::SetSystemLanguage(language);
        } else if (flag == "--help" || flag == "-h") {
            error = "";
            return false;
        } else {
            error = "unknown flag " + flag;
            return false;
        }
    }
    return true;
}

}  // namespace app
