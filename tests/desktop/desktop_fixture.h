#pragma once
// A real desktop runtime in this process on SDL's memory-only video driver
// (Mesa draws in software), with a headless-clocked engine on top. Tests
// skip when this machine cannot make an OpenGL context at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "picture.h"
#include "platform/desktop/desktop_runtime.h"
#include "platform/engine/engine.h"

namespace st::test {

class DesktopFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 200;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string pattern = (std::filesystem::temp_directory_path() / "st-desk-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        setenv("XDG_PICTURES_DIR", dir_.c_str(), 1);
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        std::string error;
        desktop = DesktopRuntime::open(options, error);
        if (!desktop) GTEST_SKIP() << "no OpenGL here: " << error;
        EngineConfig config;
        config.echoLog = false;
        config.keptLogLines = 1000;  // the test reads the log
        config.prefsPath = (dir_ / "prefs.sqlite").string();
        engine = std::make_unique<Engine>(std::move(config));
        engine->settings().frameRateCap = 0;  // the tests' frames run as fast as they draw
        ASSERT_TRUE(desktop->install(*engine, error)) << error;
    }

    void TearDown() override {
        engine.reset();
        desktop.reset();
        std::filesystem::remove_all(dir_);
    }

    // Runs one frame and returns what it showed, through the screenshot path.
    Picture shoot() {
        std::string file = (dir_ / ("frame" + std::to_string(++shots_) + ".png")).string();
        desktop->screen()->captureScreenshot(file);
        engine->frame();
        auto p = readPng(file);
        EXPECT_TRUE(p.has_value()) << file;
        return p.value_or(Picture{});
    }

    const std::filesystem::path& dir() const { return dir_; }

    std::unique_ptr<DesktopRuntime> desktop;
    std::unique_ptr<Engine> engine;

private:
    std::filesystem::path dir_;
    int shots_ = 0;
};

}  // namespace st::test
