#pragma once
// When a bot's next periodic send falls due. A bot held up (or waiting for
// the load to start) sends once and keeps its place in the period: moving it
// to "now" would put every late bot in step, and the service would see the
// whole load as one burst each period.
#include <cmath>

namespace st {

// The first time after `now` that is `due` plus whole periods.
inline double nextSendAfter(double due, double now, double periodMs) {
    if (due > now) return due;
    return due + periodMs * (std::floor((now - due) / periodMs) + 1);
}

// Where in the period the bot of `seat` in room `room` sends, from 0 to 1.
// The room is counted over every worker and process, so equal local rooms
// do not share a phase.
inline double sendPhase(int room, int seat) {
    return static_cast<double>((static_cast<long long>(seat) * 7919 + static_cast<long long>(room) * 104729) % 1000) / 1000.0;
}

}  // namespace st
