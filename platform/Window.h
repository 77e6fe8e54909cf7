#pragma once
// The single OpenGL window of the program, its events and the display.
//
// Everything here runs on the main thread. The engine sees key codes as the
// Windows virtual-key numbers its input arrays are indexed by (Escape 27,
// Tab 9, Space 32, Enter 13, arrows 37-40, F1 112, '0'-'9' 48-57, 'A'-'Z'
// 65-90, ...); the translation from the window system's keys happens here.
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0; // a 4-byte pixel format counts as 32
    int refreshRate = 0;  // Hz; 0 when the display does not say
};

// Modes of the primary display in the order the system enumerates them.
std::vector<DisplayMode> displayModes();
// The desktop's current mode (zeroes when no display is available).
DisplayMode desktopMode();

struct WindowRequest {
    int width = 640;
    int height = 480;
    int colorBits = 32;
    int depthBits = 16;
    bool fullscreen = false;  // change the display mode to width x height
    bool alwaysOnTop = false; // windowed only
    int samples = 0;          // multisample count; 0 = none
    int refreshRate = 0;      // for the fullscreen mode change
    bool hidden = false;      // never shown (tests, offline rendering)
};

// One event taken from the window system, already reduced to what the
// engine's window procedure acts on.
struct Event {
    enum class Type {
        None,
        Quit,        // window closed; the loop ends after the current frame
        Resized,     // client area shown or resized: width, height
        Minimized,
        KeyDown,     // key (also auto-repeat)
        KeyUp,       // key
        MouseMove,   // x, y
        ButtonDown,  // button (0 left, 1 right), x, y
        ButtonUp,    // button
        Wheel,       // wheelDelta: +120 per notch away from the user
        Other        // anything else the engine ignores
    };
    Type type = Type::None;
    int key = 0;
    int x = 0, y = 0;
    int width = 0, height = 0;
    int button = 0;
    int wheelDelta = 0;
    bool repeat = false; // KeyDown: an auto-repeat of a key already held
};

// Opens and owns the window with a compatibility-profile OpenGL context.
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens window and context and makes the context current. On failure
    // returns false with a reason in error(); the window stays closed.
    bool open(const WindowRequest& request);
    // Closes context and window and restores the desktop mode after
    // fullscreen. Safe to call when nothing is open.
    void close();
    bool isOpen() const;
    // Samples per pixel of the open window's OpenGL context (0: none).
    int samples() const;

    void setTitle(const std::string& title);
    void swapBuffers();
    // Current client (drawable) size in pixels.
    int width() const;
    int height() const;
    // Whether the fullscreen mode change took effect.
    bool isFullscreen() const;
    // Which step of open() failed, and the window system's reason.
    enum class Failure { None, VideoSystem, CreateWindow, CreateContext, MakeCurrent };
    Failure failure() const;
    const std::string& error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Takes at most one pending event without blocking. Mouse motions and a
// held key's auto-repeats are coalesced while they wait (see EventQueue), so
// a slow frame rate never leaves a backlog of them. Returns false when no
// event was pending.
bool pollEvent(Event& event);

// A message for the person running the program: the text is always written
// to stderr (one line per line of text), and a modal box with a warning icon
// is shown as well only when message boxes are allowed and a person can see
// and answer it: a display whose desktop has a window manager (an X display
// without one, such as a virtual frame buffer, has nobody looking at it).
// Never blocks where no answer can come.
void messageBox(const std::string& caption, const std::string& text);
// The box alone, under the same conditions, with nothing on stderr: for the
// window's own specified box texts, whose cause the caller puts on the
// terminal in plain words.
void showMessageBox(const std::string& caption, const std::string& text);
// Runs that nobody answers (a capture, a single frame, a batch job) switch
// the boxes off for the whole process; the text still reaches stderr.
void setMessageBoxesAllowed(bool allowed);

// Translation of the window system's key symbols to virtual-key codes
// (0 when the key has no code the engine uses). Exposed for tests.
int virtualKeyFromSymbol(int symbol);

} // namespace platform
