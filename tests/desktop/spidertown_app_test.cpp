// The game binary as CI runs it: a number of frames, the last one saved, in a
// virtual X display or on SDL's memory-only driver; and no display at all.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "picture.h"
#include "core/keys/preference_keys.h"
#include "platform/prefs/preference_store.h"

namespace st {
namespace {

namespace fs = std::filesystem;

struct AppRun {
    int exitCode = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SpiderTownApp : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "st-app-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // `env` goes before the binary (variables to set or `env -u` calls).
    AppRun run(const std::string& env, const std::string& args) {
        AppRun r;
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::string cmd = env + " '" SPIDERTOWN_BINARY "' " + args + " >'" + (dir_ / "out").string() + "' 2>'" +
                              (dir_ / "err").string() + "' </dev/null";
            int status = std::system(cmd.c_str());
            r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            r.out = slurp(dir_ / "out");
            r.err = slurp(dir_ / "err");
            // Several virtual displays starting at once may race for a number.
            if (r.err.find("Xvfb failed to start") == std::string::npos) break;
        }
        return r;
    }
    static bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }
    // Without -noreset the server restarts whenever its last client leaves, and
    // SDL's probe connection is such a client: the game's own connection that
    // follows it can then be refused.
    static std::string xvfb() { return "xvfb-run -a -s '-screen 0 1600x1200x24 -noreset'"; }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    // The saved picture has the window's size and is not one flat colour.
    void expectPicture(const std::string& path, int width, int height) {
        auto p = test::readPng(path);
        ASSERT_TRUE(p.has_value()) << "no picture at " << path;
        EXPECT_EQ(p->width, width);
        EXPECT_EQ(p->height, height);
        EXPECT_GT(test::distinctColours(*p), 20u);
    }

    fs::path dir_;
};

TEST_F(SpiderTownApp, TheDemoSceneInAVirtualDisplay) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/deps.sh installs it)";
    AppRun r = run(xvfb() + " env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy",
                "--scene demo --frames 120 --screenshot '" + file("demo.png") + "' --prefs '" + file("p.sqlite") + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    expectPicture(file("demo.png"), 1280, 720);
}

TEST_F(SpiderTownApp, TheFirstSceneOnTheMemoryOnlyDriverWithOpenGlEs) {
    AppRun r = run("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
                "--frames 30 --gles --width 640 --height 360 --screenshot '" + file("first.png") + "' --prefs '" +
                    file("p.sqlite") + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    expectPicture(file("first.png"), 640, 360);
}

TEST_F(SpiderTownApp, ALevelScene) {
    AppRun list = run("", "--list-scenes");
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::istringstream names(list.out);
    bool hasLevel = false;
    for (std::string line; std::getline(names, line);) hasLevel |= line == "Hra";
    if (!hasLevel) GTEST_SKIP() << "the level scene \"Hra\" is not registered yet";
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/deps.sh installs it)";
    {
        // As the menu leaves it for a single-player level with the first spider.
        auto prefs = openPreferenceStore(file("p.sqlite"));
        writePref(*prefs, keys::kSingle, 1);
        writePref(*prefs, keys::kSelectedDino, 0);
        prefs->flush();
    }
    AppRun r = run(xvfb() + " env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy",
                "--scene Hra --frames 120 --screenshot '" + file("level.png") + "' --prefs '" + file("p.sqlite") + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    expectPicture(file("level.png"), 1280, 720);
}

// Pixels within a few steps of a colour, in the lower half of the picture.
int pixelsNearInLowerHalf(const test::Picture& p, int r, int g, int b) {
    int n = 0;
    for (int y = p.height / 2; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* c = p.at(x, y);
            n += std::abs(c[0] - r) <= 6 && std::abs(c[1] - g) <= 6 && std::abs(c[2] - b) <= 6;
        }
    return n;
}

TEST_F(SpiderTownApp, WithoutASceneTheGameOpensAtTheLoadingScreenAndShowsTheMenu) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/deps.sh installs it)";
    AppRun r = run("xvfb-run -a -s '-screen 0 1280x720x24 -noreset' env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy",
                   "--frames 40 --screenshot '" + file("menu.png") + "' --prefs '" + file("p.sqlite") + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("load done"), std::string::npos) << r.err;
    expectPicture(file("menu.png"), 1280, 720);
    auto picture = test::readPng(file("menu.png"));
    ASSERT_TRUE(picture.has_value());
    // The faces of the two big title buttons, orange and blue, drawn unlit.
    EXPECT_GT(pixelsNearInLowerHalf(*picture, 237, 115, 31), 5000) << "no single-player button";
    EXPECT_GT(pixelsNearInLowerHalf(*picture, 46, 128, 204), 5000) << "no multiplayer button";
    // The menu ran its start: a first run's keys are in the store.
    auto prefs = openPreferenceStore(file("p.sqlite"));
    EXPECT_TRUE(prefs->hasKey("ad"));
    EXPECT_EQ(prefs->getInt("level"), 1);
}

TEST_F(SpiderTownApp, WithoutADisplayOneLineAndExitCode4) {
    AppRun r = run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                "--frames 5 --screenshot '" + file("none.png") + "' --prefs '" + file("p.sqlite") + "'");
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.out, "");
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line:\n" << r.err;
    EXPECT_EQ(r.err.rfind("spidertown: cannot open a display", 0), 0u) << r.err;
    // Nothing else happened: no preferences, no picture.
    EXPECT_FALSE(fs::exists(file("p.sqlite")));
    EXPECT_FALSE(fs::exists(file("none.png")));
}

TEST_F(SpiderTownApp, AnUnknownSceneIsNamedWithTheKnownOnes) {
    AppRun r = run("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
                "--scene Nowhere --frames 1 --prefs '" + file("p.sqlite") + "'");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("unknown scene 'Nowhere'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("'demo'"), std::string::npos) << r.err;
}

TEST_F(SpiderTownApp, BadArgumentsExitWith2) {
    for (const char* args : {"--frames 0", "--frames x", "--width 10", "--nonsense", "--script /no/such/script.txt"}) {
        AppRun r = run("SDL_VIDEODRIVER=offscreen", args);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.err;
    }
}

}  // namespace
}  // namespace st
