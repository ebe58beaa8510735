// Every town as the game draws it in a virtual display, at a desktop's
// 1280 x 720 and a phone's 2400 x 1080: the spider stands where its camera
// puts it (the black widow's red hourglass below the middle), the HUD's
// clock reads in its plate, the stick and the attack button are there, and
// the sky and ground have the town's own colours. And F11 with no window
// manager draws to the window's real size, its HUD inside it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/keys/preference_keys.h"
#include "picture.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/canvas.h"

namespace st {
namespace {

namespace fs = std::filesystem;

struct Town {
    const char* scene;
    const char* file;
};
const Town kTowns[] = {{"Hra", "hra.json"},     {"Hra 2", "hra_2.json"}, {"Hra 3", "hra_3.json"}, {"Hra 4", "hra_4.json"},
                       {"Hra 5", "hra_5.json"}, {"Hra 6", "hra_6.json"}, {"SP", "sp.json"},       {"SP2", "sp2.json"}};

struct Size {
    int width, height;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

class TownPictures : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/deps.sh installs it)";
        std::string pattern = (fs::temp_directory_path() / "st-towns-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        // As the menu leaves it for a single-player level with the black widow.
        auto prefs = openPreferenceStore(file("p.sqlite"));
        writePref(*prefs, keys::kSingle, 1);
        writePref(*prefs, keys::kSelectedDino, 7);
        prefs->flush();
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    // Runs the game in a virtual screen of `screen`, with a window of `window`.
    std::optional<test::Picture> shoot(const std::string& scene, Size screen, Size window, const std::string& more = "") {
        std::string err;
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::ostringstream cmd;
            cmd << "xvfb-run -a -s '-screen 0 " << screen.width << "x" << screen.height << "x24 -noreset' "
                << "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy '" SPIDERTOWN_BINARY "' --scene '" << scene
                << "' --frames 240 --width " << window.width << " --height " << window.height << " --prefs '"
                << file("p.sqlite") << "' --screenshot '" << file("shot.png") << "' " << more << " >'" << file("out")
                << "' 2>'" << file("err") << "' </dev/null";
            int status = std::system(cmd.str().c_str());
            err = slurp(file("err"));
            if (err.find("Xvfb failed to start") != std::string::npos) continue;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
            break;
        }
        return test::readPng(file("shot.png"));
    }

    fs::path dir_;
};

// The share of the pixels in a box (fractions of the picture) that pass a test.
double share(const test::Picture& p, double x0, double y0, double x1, double y1,
             const std::function<bool(int, int, int)>& is) {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(y0 * p.height); y < static_cast<int>(y1 * p.height); ++y)
        for (int x = static_cast<int>(x0 * p.width); x < static_cast<int>(x1 * p.width); ++x) {
            const std::uint8_t* c = p.at(x, y);
            hits += is(c[0], c[1], c[2]);
            ++all;
        }
    return all ? static_cast<double>(hits) / all : 0;
}

bool red(int r, int g, int b) { return r > 150 && g < 90 && b < 90; }
bool nearWhite(int r, int g, int b) { return r > 215 && g > 215 && b > 215; }

// The look of the ground a town's file names.
std::function<bool(int, int, int)> groundColour(const std::string& look) {
    if (look == "grass") return [](int r, int g, int b) { return g > r + 12 && g > b + 12; };
    if (look == "concrete") return [](int r, int g, int b) { return std::abs(r - g) < 14 && std::abs(g - b) < 16 && r > 80; };
    return [](int r, int g, int b) { return r > g && g > b && r - b > 30; };  // sand and dirt
}

class EveryTown : public TownPictures, public ::testing::WithParamInterface<std::tuple<Town, Size>> {};

TEST_P(EveryTown, ShowsTheSpiderTheHudAndTheTownsColours) {
    const auto [town, size] = GetParam();
    auto level = nlohmann::json::parse(slurp(fs::path(SPIDERTOWN_SOURCE_LEVELS) / town.file));
    auto picture = shoot(town.scene, size, size);
    ASSERT_TRUE(picture) << "no picture";
    const test::Picture& p = *picture;
    ASSERT_EQ(p.width, size.width);
    ASSERT_EQ(p.height, size.height);

    // The spider, below the middle: its red mark.
    EXPECT_GT(share(p, 0.45, 0.6, 0.55, 0.72, red), 0.01) << "no spider where the camera puts it";

    // The HUD in the canvas's 800 x 480 units, scaled to fit the screen.
    const float k = canvasFitScale(static_cast<float>(p.width), static_cast<float>(p.height), 800, 480);
    auto fx = [&](float px) { return px / p.width; };
    auto fy = [&](float px) { return px / p.height; };
    // The clock's digits inside its plate at the top.
    EXPECT_GT(share(p, fx(p.width / 2.0f - 55 * k), fy(24 * k), fx(p.width / 2.0f + 55 * k), fy(56 * k), nearWhite), 0.015)
        << "no clock text";
    // The attack button in the lower right, the stick's knob in the lower left.
    const float ax = p.width - 105 * k, ay = p.height - 105 * k;
    EXPECT_GT(share(p, fx(ax - 50 * k), fy(ay - 50 * k), fx(ax + 50 * k), fy(ay + 50 * k), red), 0.4)
        << "no attack button";
    const float side = 0.35f * std::min(p.width, p.height), margin = 0.05f * side;
    const float jx = margin + side / 2, jy = p.height - margin - side / 2;
    EXPECT_GT(share(p, fx(jx - side * 0.15f), fy(jy - side * 0.15f), fx(jx + side * 0.15f), fy(jy + side * 0.15f),
                    nearWhite),
              0.3)
        << "no stick";

    // The sky is the town's own, and its ground shows.
    const std::uint8_t* sky = p.at(p.width / 2, p.height / 100);  // above the clock's plate
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(sky[c], std::lround(255 * level["sky"][c].get<double>()), 4) << "sky channel " << c;
    EXPECT_GT(share(p, 0, 0.55, 1, 1, groundColour(level["ground"]["look"])), 0.03)
        << "no " << level["ground"]["look"] << " ground";
}

INSTANTIATE_TEST_SUITE_P(Towns, EveryTown,
                         ::testing::Combine(::testing::ValuesIn(kTowns), ::testing::Values(Size{1280, 720}, Size{2400, 1080})),
                         [](const auto& info) {
                             std::string name;
                             for (char c : std::string(std::get<0>(info.param).scene))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name + "_" + std::to_string(std::get<1>(info.param).width);
                         });

TEST_F(TownPictures, FullScreenWithoutAWindowManagerDrawsToTheRealSize) {
    // The window is larger than the screen; F11 makes it the screen.
    {
        std::ofstream(file("f11.txt")) << "0.5 key F11\n";
    }
    auto picture = shoot("Hra", {1024, 600}, {1280, 720}, "--script '" + file("f11.txt") + "'");
    ASSERT_TRUE(picture) << "no picture";
    const test::Picture& p = *picture;
    ASSERT_EQ(p.width, 1024);
    ASSERT_EQ(p.height, 600);
    const float k = canvasFitScale(1024, 600, 800, 480);
    const float ax = p.width - 105 * k, ay = p.height - 105 * k;
    EXPECT_GT(share(p, (ax - 50 * k) / p.width, (ay - 50 * k) / p.height, (ax + 50 * k) / p.width,
                    (ay + 50 * k) / p.height, red),
              0.4)
        << "the HUD is laid out for another size";
}

}  // namespace
}  // namespace st
