#pragma once
#include "platform/engine/engine.h"
#include "platform/media/media.h"

namespace st::test {

inline EngineConfig quietEngine(std::uint64_t seed = 1) {
    EngineConfig c;
    c.seed = seed;
    c.echoLog = false;
    c.keptLogLines = 1000;  // the test reads the log
    return c;
}

}  // namespace st::test
