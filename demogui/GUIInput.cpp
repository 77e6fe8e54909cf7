#include "demogui/GUIInput.h"

#include "base/Input.h"

#include <vector>

namespace demogui {

namespace {

constexpr int kWindowShift = 16;
constexpr int kWindowCtrl = 17;
// The window reports the comma, semicolon and slash/question-mark keys under
// these codes; the GUI hands them on as the characters ',', ';' and '?'.
constexpr int kWindowComma = 188;
constexpr int kWindowSemicolon = 186;
constexpr int kWindowQuestion = 191;
// The full stop and minus keys, for numbers typed into the parameter view.
// Their GUI codes are the window's, since 46 and 45 already mean Delete and
// Insert; the text field knows them (GUIInput.h).
constexpr int kWindowPeriod = 190;
constexpr int kWindowMinus = 189;

std::vector<GUIKey> makeKeys() {
    std::vector<GUIKey> keys;
    for (int c = 'A'; c <= 'Z'; ++c) keys.push_back({c, c});
    for (int c = '0'; c <= '9'; ++c) keys.push_back({c, c});
    for (int c : {8, 13, 33, 34, 35, 36, 37, 38, 39, 40, 45, 46, 32, 46}) keys.push_back({c, c});
    keys.push_back({kWindowComma, ','});
    keys.push_back({kWindowSemicolon, ';'});
    keys.push_back({45, 45});
    keys.push_back({33, 33});
    keys.push_back({kWindowQuestion, '?'});
    keys.push_back({kWindowPeriod, kGuiPeriod});
    keys.push_back({kWindowMinus, kGuiMinus});
    return keys;
}

} // namespace

GUIInput& GUIInput::instance() {
    static GUIInput* input = new GUIInput(); // never destroyed
    return *input;
}

const GUIKey* guiKeys(int& count) {
    static const std::vector<GUIKey> keys = makeKeys();
    count = static_cast<int>(keys.size());
    return keys.data();
}

void captureGUIInput() { captureGUIInput(base::frameInput()); }

void captureGUIInput(const Input& window) {
    GUIInput& in = GUIInput::instance();
    in.prevMouseX = in.mouseX;
    in.prevMouseY = in.mouseY;
    in.mouseX = static_cast<int>(window.mouseX);
    in.mouseY = static_cast<int>(window.mouseY);
    in.prevWheel = in.wheel;
    in.wheel = window.wheel;
    const bool left = window.leftButton;
    const bool right = window.rightButton;
    in.leftPressed = left && !in.leftDown;
    in.rightPressed = right && !in.rightDown;
    in.leftReleased = in.leftDown && !left;
    in.rightReleased = in.rightDown && !right;
    in.leftDown = left;
    in.rightDown = right;

    in.keyPressed = false;
    in.keyCode = 0;
    int count = 0;
    const GUIKey* keys = guiKeys(count);
    for (int i = 0; i < count; ++i) {
        if (window.isHit(keys[i].windowKey)) {
            in.keyPressed = true;
            in.keyCode = keys[i].code;
        }
    }
}

bool guiKeyHeld(int windowKey) { return base::frameInput().isDown(windowKey); }
bool guiShiftHeld() { return guiKeyHeld(kWindowShift); }
bool guiCtrlHeld() { return guiKeyHeld(kWindowCtrl); }

} // namespace demogui
