// Where screenshots go and how they are written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "picture.h"
#include "platform/desktop/png_file.h"
#include "platform/desktop/screenshot_folder.h"
#include "platform/desktop/stderr_hold.h"

namespace st {
namespace {

namespace fs = std::filesystem;

// Checks which path a screenshot gets, how its PNG is written and how text on standard error is
// held back, using real files, environment variables and descriptors of the test process. The
// helper classes change that process-wide state in their constructors and put it back in their
// destructors, so a test that ends early at an ASSERT is undone too. Pictures go out through
// writePng and come back through test::readPng for comparison, while the hold is judged by what
// finally reaches a file standing in for the terminal.
class TempDir {
public:
    TempDir() {
        // mkdtemp writes the final name over the six X's, so the pattern has to be a writable
        // string of our own.
        std::string pattern = (fs::temp_directory_path() / "st-desktop-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copied at once, because the pointer from getenv may not survive the setenv or unsetenv
        // below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    // Stays empty when the variable was not set before, so the destructor unsets it again rather
    // than leaving an empty string.
    std::optional<std::string> old_;
};

TEST(ScreenshotFolder, ThePicturesFolderOfTheUser) {
    {
        EnvVar pictures("XDG_PICTURES_DIR", "/data/pics");
        EnvVar home("HOME", "/home/anna");
        EXPECT_EQ(screenshotFolder(), fs::path("/data/pics/spidertown"));
    }
    {
        EnvVar pictures("XDG_PICTURES_DIR", nullptr);
        EnvVar home("HOME", "/home/anna");
        EXPECT_EQ(screenshotFolder(), fs::path("/home/anna/Pictures/spidertown"));
    }
    {
        // An empty value counts as no value; with HOME gone as well, the folder becomes a relative
        // one.
        EnvVar pictures("XDG_PICTURES_DIR", "");
        EnvVar home("HOME", nullptr);
        EXPECT_EQ(screenshotFolder(), fs::path("screenshots"));
    }
}

TEST(ScreenshotFolder, NamesGoInsideUnlessAbsolute) {
    EXPECT_EQ(screenshotPath("/pics/spidertown", "screen3.png"), fs::path("/pics/spidertown/screen3.png"));
    EXPECT_EQ(screenshotPath("/pics/spidertown", "/tmp/last.png"), fs::path("/tmp/last.png"));
}

TEST(PngFile, WritesAPictureThatReadsBackTheSameMakingItsFolder) {
    TempDir dir;
    fs::path file = dir.path() / "new" / "deeper" / "screen1.png";
    std::vector<std::uint8_t> rgba;
    // The largest values are 4 * 50 = 200 and 2 * 100 = 200, so they fit a byte, and every pixel
    // differs, which exposes swapped rows or columns.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100), 7, 255});
    std::string error;
    ASSERT_TRUE(writePng(file, 5, 3, rgba, error)) << error;
    auto back = test::readPng(file.string());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->rgba, rgba);
}

TEST(PngFile, ReportsWhatWentWrong) {
    TempDir dir;
    // A regular file stands where a folder is needed, so the folder cannot be made.
    fs::path blocker = dir.path() / "a-file";
    std::ofstream(blocker) << "x";
    std::string error;
    std::vector<std::uint8_t> pixel = {1, 2, 3, 255};
    EXPECT_FALSE(writePng(blocker / "screen1.png", 1, 1, pixel, error));
    EXPECT_NE(error.find("a-file"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(writePng(dir.path() / "short.png", 2, 2, pixel, error));  // too few bytes
    EXPECT_FALSE(error.empty());
}

// Points standard error at a file for the test's length.
class CapturedStderr {
public:
    CapturedStderr() : file_(dir_.path() / "stderr.txt") {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        std::FILE* f = std::fopen(file_.c_str(), "w");
        // Descriptor 2 now refers to the file by itself, so closing f below does not end the
        // capture.
        dup2(fileno(f), STDERR_FILENO);
        std::fclose(f);
    }
    ~CapturedStderr() { restore(); }
    std::string text() {
        restore();
        std::ifstream in(file_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    void restore() {
        // text() restores early and the destructor calls this again; -1 makes the second call do
        // nothing.
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    // Declared before file_, whose initial value is built from this folder's path.
    TempDir dir_;
    fs::path file_;
    int saved_ = -1;
};

TEST(StderrHold, DroppedNoiseNeverAppearsAndKeptTextIsPassedOn) {
    CapturedStderr captured;
    {
        StderrHold hold;
        std::fprintf(stderr, "probe noise\n");
        hold.drop();
    }
    std::fprintf(stderr, "own line\n");
    {
        StderrHold hold;
        std::fprintf(stderr, "driver notice\n");
    }
    EXPECT_EQ(captured.text(), "own line\ndriver notice\n");
}

}  // namespace
}  // namespace st
