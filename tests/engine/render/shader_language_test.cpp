// Every program the renderer builds, checked by glslangValidator as GLSL ES 3.00: the phone's driver is
// an ES 3.0 one, while Mesa here hands out a 3.2 context, so a driver accepting a feature tells nothing.
// The sources are the ones the renderer passed to GL in a real context, preamble and defines included.

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Renderer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Verdict {
    bool accepted;
    std::string log;
};

/// Runs glslangValidator on one program: both stages compiled and linked, as ES 3.00 by their version line.
Verdict Validate(const test::TempFolder& folder, const std::string& stem, const std::string& vertex, const std::string& fragment) {
    const std::string vert = folder.File(stem + ".vert"), frag = folder.File(stem + ".frag"), log = folder.File(stem + ".log");
    test::TempFolder::WriteAll(vert, vertex);
    test::TempFolder::WriteAll(frag, fragment);
    const std::string command = std::string("'") + FL_GLSLANG_VALIDATOR + "' -l '" + vert + "' '" + frag + "' > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    return {status == 0, test::TempFolder::ReadAll(log)};
}

bool ValidatorPresent() { return std::string(FL_GLSLANG_VALIDATOR).find("NOTFOUND") == std::string::npos; }

// The check itself: sources at the phone's level pass, and a 3.10 feature under `#version 300 es`
// (an explicit sampler binding, a gather) is refused. Guards against a validator, or a call of it, that
// checks less.
TEST(ShaderLanguage, TheValidatorTellsGlslEs300FromANewerFeature) {
    ASSERT_TRUE(ValidatorPresent()) << "glslangValidator not found: scripts/deps.sh installs glslang-tools";
    const std::string vertex = "#version 300 es\nin vec4 a_position;\nout vec2 v_uv;\n"
                               "void main() { v_uv = a_position.xy; gl_Position = a_position; }\n";
    struct Case {
        const char* what;
        std::string fragment;
        bool accepted;
    };
    const Case cases[] = {
        {"ES 3.00", "#version 300 es\nprecision mediump float;\nuniform sampler2D u_t;\nin vec2 v_uv;\nout vec4 o;\n"
                    "void main() { o = texture(u_t, v_uv); }\n", true},
        {"a 3.10 sampler binding", "#version 300 es\nprecision mediump float;\nlayout(binding = 0) uniform sampler2D u_t;\n"
                                   "in vec2 v_uv;\nout vec4 o;\nvoid main() { o = texture(u_t, v_uv); }\n", false},
        {"a 3.10 built-in (textureGather)", "#version 300 es\nprecision mediump float;\nuniform sampler2D u_t;\n"
                                            "in vec2 v_uv;\nout vec4 o;\nvoid main() { o = textureGather(u_t, v_uv); }\n", false},
    };
    test::TempFolder folder("fl_glsl");
    int index = 0;
    for (const Case& c : cases) {
        const Verdict verdict = Validate(folder, "case" + std::to_string(index++), vertex, c.fragment);
        EXPECT_EQ(verdict.accepted, c.accepted) << c.what << "\n" << verdict.log;
    }
}

TEST(ShaderLanguage, EveryProgramTheRendererBuildsIsGlslEs300) {
    ASSERT_TRUE(ValidatorPresent()) << "glslangValidator not found: scripts/deps.sh installs glslang-tools";
    engine::Engine::AddSystem<engine::Renderer>({engine::FramePhase::Render});
    engine::SdlWindow window;
    engine::SdlWindow::Options options;
    options.width = 64;
    options.height = 64;
    options.offscreen = true;
    options.vsync = false;
    const engine::Status opened = window.Open(options);
    ASSERT_TRUE(opened) << opened.Message();

    auto game = std::make_unique<engine::Engine>();
    engine::Screen::SetResolution(options.width, options.height);
    game->Step(1.0f / 60);  // the first frame builds every program
    const auto& programs = game->GetSystem<engine::Renderer>().Programs();
    ASSERT_FALSE(programs.empty()) << "the renderer built no program";

    test::TempFolder folder("fl_glsl");
    int index = 0;
    for (const engine::Renderer::ProgramSource& program : programs) {
        SCOPED_TRACE(program.name);
        EXPECT_EQ(program.vertex.rfind("#version 300 es\n", 0), 0u) << program.vertex;
        EXPECT_EQ(program.fragment.rfind("#version 300 es\n", 0), 0u) << program.fragment;
        const Verdict verdict = Validate(folder, "program" + std::to_string(index++), program.vertex, program.fragment);
        EXPECT_TRUE(verdict.accepted) << verdict.log;
    }
    game.reset();  // GL objects go while the context is current
}

}  // namespace
