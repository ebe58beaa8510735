// spidertown-sim: runs a scene headless with a fixed clock and prints what
// happened as JSON lines: one per log line, the label texts if asked, then
// the stored preferences (always the last line). The options are read in
// sim_options.cpp, the script in sim_script.cpp, the run in sim_run.cpp.
#include <signal.h>

#include <csignal>
#include <iostream>

#include "sim_options.h"
#include "sim_run.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void requestStop(int signal) { stopSignal = signal; }

// SIGINT and SIGTERM end the run after the current frame, with its last
// lines printed; a second one ends it at once.
void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigset_t handled;
    sigemptyset(&handled);
    for (int s : {SIGINT, SIGTERM}) {
        sigaction(s, &action, nullptr);
        sigaddset(&handled, s);
    }
    // A parent may have blocked them; a run that cannot be stopped would be worse.
    sigprocmask(SIG_UNBLOCK, &handled, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    catchStopSignals();
    st::sim::SimOptions options;
    std::string message;
    if (auto code = st::sim::parseSimOptions(argc, argv, options, message)) {
        if (*code == st::sim::kExitOk)
            std::cout << message;
        else
            std::cerr << "spidertown-sim: " << message << "\n";
        return *code;
    }
    int code = st::sim::runSimulation(options, std::cout, stopSignal, message);
    if (code != st::sim::kExitOk) {
        std::cerr << "spidertown-sim: " << message << "\n";
        return code;
    }
    return stopSignal ? 128 + stopSignal : code;
}
