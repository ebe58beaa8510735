#pragma once
// The time the lobby gives a player to choose a room. The main menu keeps the
// countdown; the lobby window, on the same object, only shows it.
namespace st {

class LobbyCountdown {
public:
    virtual ~LobbyCountdown() = default;
    // Whole seconds left, counting down from 30.
    virtual float secondsLeft() const = 0;
};

}  // namespace st
