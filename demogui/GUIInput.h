#pragma once
// The per-frame input snapshot the GUI reads. Taken once per frame by the
// main loop (captureGUIInput), after the production's update and before the
// frame is drawn; everything in the GUI reads this, never the window.
#include "base/VirtualKeys.h"

struct Input;

namespace demogui {

struct GUIInput {
    static GUIInput& instance();

    int mouseX = 0, mouseY = 0;         // window pixels, y downwards
    int prevMouseX = 0, prevMouseY = 0; // at the previous snapshot
    float wheel = 0.0f;                 // running total, +120 per notch away from the user
    float prevWheel = 0.0f;
    bool leftDown = false, rightDown = false;
    bool leftPressed = false, rightPressed = false;   // went down since the previous snapshot
    bool leftReleased = false, rightReleased = false; // went up since the previous snapshot
    bool keyPressed = false; // a key was hit in this frame ...
    int keyCode = 0;         // ... and this is its GUI code

    // Notches since the previous snapshot: + away from the user, - towards.
    int wheelSteps() const { return static_cast<int>((wheel - prevWheel) / 120.0f); }
    bool wheelMoved() const { return wheelSteps() != 0; }
};

// The GUI key codes a text field understands, in the order they are tested;
// when several keys are hit in one frame the last one in this order wins.
// Each entry: the window's key code to test and the code reported.
struct GUIKey {
    int windowKey;
    int code;
};
// Letters, digits, then backspace, enter, page up/down, end, home, arrows,
// insert, delete, space, the comma, semicolon and question-mark keys, and
// the full stop and minus keys under their own codes vk::kPeriod and
// vk::kMinus (a text field inserts '.' and '-' for them).
const GUIKey* guiKeys(int& count);

// Snapshot from the frame's input (base::frameInput).
void captureGUIInput();
// Snapshot from the given input state.
void captureGUIInput(const Input& input);

// Shift or Ctrl held in the frame's input.
bool guiShiftHeld();
bool guiCtrlHeld();
// A key held in the frame's input (window key code).
bool guiKeyHeld(int windowKey);

} // namespace demogui
