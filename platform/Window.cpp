#include "platform/Window.h"

#include "platform/EventQueue.h"
#include "platform/Signals.h"

#include <SDL.h>

#include <array>

namespace platform {

namespace {

// Video is initialised on first use and kept for the process.
bool ensureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    // The program's OpenGL entry points come through GLX: X11 is the only
    // video driver that works. Without it, trying the others only prints
    // warnings of unrelated toolkits before the same failure. The
    // environment's SDL_VIDEODRIVER still wins over this hint.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void setGLAttributes(int colorBits, int depthBits, int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const int channel = colorBits >= 24 ? 8 : 5;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    if (samples > 0) {
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    } else {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    }
}

int bitsOf(Uint32 format) {
    return SDL_BYTESPERPIXEL(format) == 4 ? 32 : static_cast<int>(SDL_BITSPERPIXEL(format));
}

DisplayMode toMode(const SDL_DisplayMode& m) {
    return DisplayMode{m.w, m.h, bitsOf(m.format), m.refresh_rate};
}

struct KeyPair {
    SDL_Keycode sym;
    int vk;
};

// Keys whose virtual-key code is not simply their ASCII upper-case letter or digit.
constexpr KeyPair kKeyTable[] = {
    {SDLK_BACKSPACE, 8},  {SDLK_TAB, 9},        {SDLK_RETURN, 13},   {SDLK_KP_ENTER, 13},
    {SDLK_LSHIFT, 16},    {SDLK_RSHIFT, 16},    {SDLK_LCTRL, 17},    {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},      {SDLK_RALT, 18},      {SDLK_PAUSE, 19},    {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},    {SDLK_SPACE, 32},     {SDLK_PAGEUP, 33},   {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},       {SDLK_HOME, 36},      {SDLK_LEFT, 37},     {SDLK_UP, 38},
    {SDLK_RIGHT, 39},     {SDLK_DOWN, 40},      {SDLK_INSERT, 45},   {SDLK_DELETE, 46},
    {SDLK_KP_0, 96},      {SDLK_KP_1, 97},      {SDLK_KP_2, 98},     {SDLK_KP_3, 99},
    {SDLK_KP_4, 100},     {SDLK_KP_5, 101},     {SDLK_KP_6, 102},    {SDLK_KP_7, 103},
    {SDLK_KP_8, 104},     {SDLK_KP_9, 105},     {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107},
    {SDLK_KP_MINUS, 109}, {SDLK_KP_PERIOD, 110}, {SDLK_KP_DIVIDE, 111},
    {SDLK_F1, 112},  {SDLK_F2, 113},  {SDLK_F3, 114},  {SDLK_F4, 115},  {SDLK_F5, 116},
    {SDLK_F6, 117},  {SDLK_F7, 118},  {SDLK_F8, 119},  {SDLK_F9, 120},  {SDLK_F10, 121},
    {SDLK_F11, 122}, {SDLK_F12, 123},
    {SDLK_SEMICOLON, 186}, {SDLK_EQUALS, 187}, {SDLK_COMMA, 188}, {SDLK_MINUS, 189},
    {SDLK_PERIOD, 190},    {SDLK_SLASH, 191},  {SDLK_BACKQUOTE, 192}, {SDLK_LEFTBRACKET, 219},
    {SDLK_BACKSLASH, 220}, {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
};

} // namespace

int virtualKeyFromSymbol(int symbol) {
    if (symbol >= SDLK_a && symbol <= SDLK_z) return 'A' + (symbol - SDLK_a);
    if (symbol >= SDLK_0 && symbol <= SDLK_9) return '0' + (symbol - SDLK_0);
    for (const auto& k : kKeyTable)
        if (k.sym == symbol) return k.vk;
    return 0;
}

std::vector<DisplayMode> displayModes() {
    std::vector<DisplayMode> modes;
    if (!ensureVideo()) return modes;
    const int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0) break;
        modes.push_back(toMode(m));
    }
    return modes;
}

DisplayMode desktopMode() {
    SDL_DisplayMode m;
    if (!ensureVideo() || SDL_GetDesktopDisplayMode(0, &m) != 0) return {};
    return toMode(m);
}

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;
    Failure failure = Failure::None;
    std::string error;
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() { close(); }

bool Window::open(const WindowRequest& r) {
    close();
    impl_->error.clear();
    impl_->failure = Failure::None;
    if (!ensureVideo()) {
        impl_->failure = Failure::VideoSystem;
        impl_->error = SDL_GetError();
        return false;
    }
    setGLAttributes(r.colorBits, r.depthBits, r.samples);
    Uint32 flags = SDL_WINDOW_OPENGL | (r.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (!r.fullscreen && r.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_Window* w = SDL_CreateWindow("", 0, 0, r.width, r.height, flags);
    if (!w) {
        impl_->failure = Failure::CreateWindow;
        impl_->error = SDL_GetError();
        return false;
    }
    impl_->window = w;
    impl_->fullscreen = false;
    if (r.fullscreen) {
        // Prefer the exact mode; otherwise the closest the display offers.
        SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, r.width, r.height, r.refreshRate, nullptr};
        SDL_DisplayMode got;
        if (SDL_GetClosestDisplayMode(0, &want, &got) && SDL_SetWindowDisplayMode(w, &got) == 0 &&
            SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN) == 0) {
            impl_->fullscreen = true;
        }
        SDL_ShowCursor(SDL_DISABLE);
    }
    // Asked for reset notification: where the driver offers robustness, a
    // GPU reset (a shader that never ends) is reported to the frame loop
    // instead of leaving it drawing into a lost context. SDL passes the
    // request on only to a driver that announces the robustness extension.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_LOSE_CONTEXT);
    impl_->context = SDL_GL_CreateContext(w);
    if (!impl_->context || SDL_GL_MakeCurrent(w, impl_->context) != 0) {
        impl_->failure = impl_->context ? Failure::MakeCurrent : Failure::CreateContext;
        impl_->error = SDL_GetError();
        close();
        return false;
    }
    // A lost display is reported and ends the program with a message,
    // whatever reaction the window system installed for its connection.
    watchDisplayConnection();
    // Key events only: no text-input events between a key-down and the next frame.
    SDL_StopTextInput();
    if (!r.hidden) SDL_RaiseWindow(w);
    return true;
}

void Window::close() {
    if (!impl_->window) return;
    if (impl_->context) {
        SDL_GL_MakeCurrent(impl_->window, nullptr);
        SDL_GL_DeleteContext(impl_->context);
        impl_->context = nullptr;
    }
    if (impl_->fullscreen) {
        SDL_SetWindowFullscreen(impl_->window, 0);
        SDL_ShowCursor(SDL_ENABLE);
        impl_->fullscreen = false;
    }
    SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
}

bool Window::isOpen() const { return impl_->window != nullptr; }

int Window::samples() const {
    if (!impl_->context) return 0;
    int buffers = 0, count = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &count);
    return buffers > 0 ? count : 0;
}

void Window::setTitle(const std::string& title) {
    if (impl_->window) SDL_SetWindowTitle(impl_->window, title.c_str());
}

void Window::swapBuffers() {
    if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

int Window::width() const {
    int w = 0, h = 0;
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

bool Window::isFullscreen() const { return impl_->fullscreen; }
Window::Failure Window::failure() const { return impl_->failure; }
const std::string& Window::error() const { return impl_->error; }

namespace {

// Reduces one SDL event to the engine's view of it.
Event translate(const SDL_Event& e) {
    Event out;
    switch (e.type) {
    case SDL_QUIT:
        out.type = Event::Type::Quit;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out.type = Event::Type::Quit;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: {
            SDL_Window* w = SDL_GetWindowFromID(e.window.windowID);
            out.type = Event::Type::Resized;
            if (w) SDL_GL_GetDrawableSize(w, &out.width, &out.height);
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            out.type = Event::Type::Minimized;
            break;
        default:
            out.type = Event::Type::Other;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.type = e.type == SDL_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp;
        out.key = virtualKeyFromSymbol(e.key.keysym.sym);
        out.repeat = e.type == SDL_KEYDOWN && e.key.repeat != 0;
        if (out.key == 0) out.type = Event::Type::Other;
        break;
    case SDL_MOUSEMOTION:
        out.type = Event::Type::MouseMove;
        out.x = e.motion.x;
        out.y = e.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) {
            out.type = Event::Type::Other;
            break;
        }
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? Event::Type::ButtonDown : Event::Type::ButtonUp;
        out.button = e.button.button == SDL_BUTTON_LEFT ? 0 : 1;
        out.x = e.button.x;
        out.y = e.button.y;
        break;
    case SDL_MOUSEWHEEL: {
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        out.type = Event::Type::Wheel;
        out.wheelDelta = notches * 120;
        break;
    }
    default:
        out.type = Event::Type::Other;
    }
    return out;
}

// Events taken from SDL and waiting for their frame (main thread only).
EventQueue& pending() {
    static EventQueue* queue = new EventQueue; // never destroyed
    return *queue;
}

} // namespace

bool pollEvent(Event& out) {
    out = Event{};
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    // Everything the window system has sent so far joins the program's own
    // queue, where motions and auto-repeats are coalesced; one event leaves.
    SDL_Event e;
    while (SDL_PollEvent(&e)) pending().push(translate(e));
    return pending().pop(out);
}

} // namespace platform
