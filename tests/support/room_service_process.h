#pragma once
// spidertown-roomd run by a test on a port it picks itself (read from the
// line it prints at start), stopped when the object goes. Link
// `st_test_support`; the program's path comes from the test's build.
//
//   RoomServiceProcess service(ROOMD_BINARY);
//   ASSERT_GT(service.port(), 0) << "spidertown-roomd did not start";
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace st::test {

class RoomServiceProcess {
public:
    explicit RoomServiceProcess(const std::string& binary, std::vector<std::string> moreArguments = {});
    ~RoomServiceProcess();
    RoomServiceProcess(const RoomServiceProcess&) = delete;
    RoomServiceProcess& operator=(const RoomServiceProcess&) = delete;

    // 0 when it did not start.
    std::uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
    std::FILE* lines_ = nullptr;
};

// A program run to its end: its exit code and what it printed.
struct ProgramRun {
    int exitCode = -1;
    std::string out, err;
};
ProgramRun runProgram(const std::string& binary, const std::vector<std::string>& arguments);

}  // namespace st::test
