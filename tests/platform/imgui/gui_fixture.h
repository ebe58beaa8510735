/*
 * Drives a Gui with scripted pointer and keyboard state and looks up controls from the finished
 * pass. Input set through the helpers waits on the harness until pass() hands it to beginPass; the
 * one-pass edges and text are then dropped, while position and the held flag carry over.
 */
#pragma once
// Runs GUI passes without an engine: the test supplies the pointer.
#include <functional>

#include "platform/imgui/gui.h"

namespace st::test {

class GuiHarness {
public:
    Gui gui;
    GuiInput input;

    GuiHarness(float w = 800, float h = 480) {
        input.screenWidth = w;
        input.screenHeight = h;
    }

    // One pass; pointer edges and typed text last for that pass only.
    void pass(const std::function<void(Gui&)>& draw) {
        gui.beginPass(input);
        draw(gui);
        gui.endPass();
        input.pointer.wentDown = input.pointer.wentUp = false;
        input.typed.clear();
        input.backspace = false;
    }
    void pointerDown(float x, float y) { input.pointer = {x, y, true, true, false}; }
    void pointerUp(float x, float y) {
        input.pointer.x = x;
        input.pointer.y = y;
        // The up edge needs a held pointer, so a stray release does nothing. After tap() both
        // edges are set and held is already false.
        input.pointer.wentUp = input.pointer.held;
        input.pointer.held = false;
    }
    void tap(float x, float y) {
        pointerDown(x, y);
        pointerUp(x, y);
    }
    void tap(const Rect& r) { tap(r.x + r.width / 2, r.y + r.height / 2); }

    const GuiControl* find(ControlKind kind, const std::string& text, int nth = 0) const {
        // The count drops only on a full match, so nth is a zero-based index among equal controls.
        for (const GuiControl& c : gui.controls())
            if (c.kind == kind && c.text == text && nth-- == 0) return &c;
        return nullptr;
    }
    std::vector<const GuiControl*> all(ControlKind kind) const {
        std::vector<const GuiControl*> out;
        for (const GuiControl& c : gui.controls())
            if (c.kind == kind) out.push_back(&c);
        return out;
    }
};

}  // namespace st::test
