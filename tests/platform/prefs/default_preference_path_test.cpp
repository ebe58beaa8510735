/*
 * Checks where defaultPreferencePath puts the store for different values of HOME and
 * XDG_DATA_HOME, and that it creates the directory. Each case points both variables at a temporary
 * directory through ScopedEnv, which restores them when the test ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/prefs/preference_store.h"
#include "temp_dir.h"

namespace st {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one test and puts it back after.
class ScopedEnv {
public:
    // Keeps the name pointer without copying it, so the name must outlive the object; string
    // literals do. The old value is copied before the change, because setenv may invalidate what
    // getenv returned. No value means unset, which differs from set but empty.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    // Empty if the variable was not set before, in which case the destructor unsets it again.
    std::optional<std::string> old_;
};

struct PathCase {
    const char* name;
    std::optional<std::string> xdgUnderTemp;  // relative to the temp dir; "" keeps it empty
    bool xdgRelative;                         // set XDG_DATA_HOME to a relative path instead
    std::string expectedUnderTemp;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class DefaultPreferencePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(DefaultPreferencePathTest, PicksTheUserDataDirectoryAndCreatesIt) {
    const PathCase& c = GetParam();
    test::TempDir dir;
    const std::string home = dir.file("home");
    ScopedEnv homeEnv("HOME", home);
    std::optional<std::string> xdg;
    // The relative flag wins over xdgUnderTemp. With neither given, xdg stays empty and the
    // variable is unset.
    if (c.xdgRelative) xdg = "relative/data";
    else if (c.xdgUnderTemp) xdg = c.xdgUnderTemp->empty() ? "" : dir.file(*c.xdgUnderTemp);
    ScopedEnv xdgEnv("XDG_DATA_HOME", xdg);

    const std::string path = defaultPreferencePath();
    EXPECT_EQ(path, dir.file(c.expectedUnderTemp));
    EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path()));
    // Looks in the working directory, where a relative data path would have been created had it
    // been used.
    EXPECT_FALSE(fs::exists("relative"));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DefaultPreferencePathTest,
    ::testing::Values(PathCase{"XdgDataHome", std::string("xdg"), false, "xdg/spidertown/prefs.sqlite"},
                      PathCase{"NoXdgUsesHome", std::nullopt, false, "home/.local/share/spidertown/prefs.sqlite"},
                      PathCase{"EmptyXdgUsesHome", std::string(""), false,
                               "home/.local/share/spidertown/prefs.sqlite"},
                      PathCase{"RelativeXdgIsIgnored", std::nullopt, true,
                               "home/.local/share/spidertown/prefs.sqlite"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace st
