#pragma once
// What the entry point drives: a production. The eight operations are called
// by the main loop in a fixed order (see app/main.cpp).

namespace democore {

class DemoContext {
public:
    explicit DemoContext(int type) : type_(type) {}
    virtual ~DemoContext() = default;
    DemoContext(const DemoContext&) = delete;
    DemoContext& operator=(const DemoContext&) = delete;

    virtual void handleKeys() = 0; // developer keys of the production
    // True when the production's keys are its viewers' controls (the poetry
    // disk's pages and jukebox): they work outside developer mode too.
    virtual bool keysForViewers() const { return false; }
    virtual bool isLoaded() = 0;   // start-up succeeded
    virtual bool isRunning() = 0;  // false once the production wants to end
    virtual void init() = 0;       // before the first frame and after reloads
    virtual void start() = 0;      // start music and clock
    virtual void stop() = 0;       // once after the last frame
    virtual void update() = 0;     // advance one frame
    virtual void draw() = 0;       // draw one frame

    // Production type: 1 timeline production, 3 poetry disk. Decides which
    // script blocks are accepted and whether the GUI takes input.
    int type() const { return type_; }

private:
    int type_;
};

} // namespace democore
