#pragma once
// Holds the whole game while something covers it (a full-screen
// advertisement): time stands still, the game reads no input and its sounds
// are silent where they stand. Letting go resumes it as it was: the time
// scale it had, or the one the game asked for while it was held (a pause, a
// scene that sets its own scale), and the sounds from where they stopped.
namespace st {

class Engine;

class GameHold {
public:
    void begin(Engine& engine);
    // At the end of every held frame: a scale set meanwhile is remembered
    // for the resume, and time stopped again. (A 0 set meanwhile cannot be
    // told from the hold's own; nothing the held game does sets one.)
    void keep(Engine& engine);
    void end(Engine& engine);

    bool holding() const { return holding_; }
    float resumeScale() const { return resumeScale_; }

private:
    bool holding_ = false;
    float resumeScale_ = 1;
    bool soundWasPaused_ = false;
};

}  // namespace st
