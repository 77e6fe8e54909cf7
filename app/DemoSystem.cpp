#include "app/DemoSystem.h"

#include "app/Logger.h"
#include "app/StageClock.h"
#include "app/VirtualKeys.h"
#include "democore/DemoContext.h"
#include "democore/Sound.h"
#include "democore/SoundStream.h"
#include "demogui/GUIManager.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "render/DrawOps.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

DemoSystem& DemoSystem::instance() {
    static DemoSystem* system = new DemoSystem(); // never destroyed
    return *system;
}

DemoSystem::DemoSystem() : window_(std::make_unique<GLWindow>()), timer_(std::make_unique<Timer>()) {}

void DemoSystem::initialise() {
    window_ = std::make_unique<GLWindow>();
    view_ = GLView();
    timer_ = std::make_unique<Timer>();
    frameCount_ = 0;
    lastFpsTime_ = 0;
    fpsAccumulator_ = 0;
    fps_ = 0.0f;
    loadTotal_ = 0;
    loadDone_ = 0;
    soundOn_ = true;
    demoEnd_ = 1000;
}

bool DemoSystem::startWindow(const DisplaySettings& s) {
    stageclock::markAccepted();
    logLine() << "sound loaded, creating window" << std::endl;
    if (!window_->createWindow(s.width, s.height, 32, s.fullscreen, s.alwaysOnTop, s.samples(), s.refreshRate,
                               s.hidden)) {
        logLine() << "ERROR! could not create window!" << std::endl;
        logLine() << "ERROR! could not create window!" << std::endl;
        // Start-up ends here: the reason also goes to the terminal.
        logFatal("could not create the OpenGL window: " + window_->error());
        return false;
    }
    logLine() << "window created, starting up openGL" << std::endl;
    if (!view_.init(s.width, s.height)) {
        logLine() << "ERROR! could not initialize OpenGL!" << std::endl;
        logFatal("could not initialize OpenGL");
        return false;
    }
    soundAllowed_ = s.sound;
    logLine() << "openGL started, starting up GLEW" << std::endl;
    if (glewInit() != GLEW_OK) logLine() << "cannot initialize GLEW!" << std::endl;
    setDrawScaleFactors();
    return true;
}

bool DemoSystem::loadMusic(const std::string& path) {
    soundOn_ = true;
    if (!audio_) {
        audio_ = Sound::create();
        audio_->init();
    }
    music_ = std::make_unique<SoundStream>();
    // The song's name comes from the script: it must stay inside its folder,
    // and is matched case-insensitively because the script lower-cases it.
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const bool climbs = ("/" + folder + "/").find("/../") != std::string::npos;
    if (!name.empty() && (climbs || !platform::isPlainFileName(name))) {
        logLine() << "DemoSystem::loadMusic() - refusing song " << path << ": not a plain file name" << std::endl;
    } else {
        const std::string found = name.empty() ? std::string() : platform::findFileNoCase(folder, name);
        const double start = stageclock::beginStage();
        music_->load(found.empty() ? path : found);
        stageclock::noteSongLoad(start);
    }
    Sound::setSoundSwitch(isSoundEnabled());
    music_->setVolume(1.0f);
    return true;
}

void DemoSystem::drawLoadingBar() {
    if (loadTotal_ <= 0) return;
    const double start = stageclock::nowMs();
    const float f = static_cast<float>(loadDone_) / static_cast<float>(loadTotal_);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setOrthoProjection(1024.0f, 768.0f);
    glDepthMask(GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const auto [alpha, x] = loadingBarShape(f);
    glColor4f(0.4f, 0.4f, 0.5f, alpha);
    glBegin(GL_LINE_LOOP);
    glVertex2f(408, 378);
    glVertex2f(616, 378);
    glVertex2f(616, 390);
    glVertex2f(408, 390);
    glEnd();
    glColor4f(0.0f, 0.9f, 1.0f, alpha);
    glBegin(GL_QUADS);
    glVertex2f(412, 382);
    glVertex2f(x, 382);
    glVertex2f(x, 386);
    glVertex2f(412, 386);
    glEnd();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    setPerspectiveProjection();
    glFlush();
    swapBuffers();
    stageclock::addLoadingBar(stageclock::nowMs() - start);
}

DemoSystem::LoadingBarShape DemoSystem::loadingBarShape(float f) {
    return {1.0f - std::pow(f, 9.0f), 412.0f + static_cast<float>(static_cast<int>(200.0f * f))};
}

void DemoSystem::update() {
    if (clockOverride_) timer_->set(*clockOverride_);
    else timer_->update(musicPosition(), musicLength());
    updateFps(timer_->time());
}

void DemoSystem::updateFps(int t) {
    const int d = std::abs(t - lastFpsTime_);
    lastFpsTime_ = t;
    ++frameCount_;
    fpsAccumulator_ += d;
    if (fpsAccumulator_ > 1000) {
        fps_ = static_cast<float>(frameCount_) / static_cast<float>(fpsAccumulator_) * 1000.0f;
        frameCount_ = 0;
        fpsAccumulator_ = 0;
    }
}

int DemoSystem::musicPosition() const { return music_ ? music_->position() : 0; }
int DemoSystem::musicLength() const { return music_ ? music_->length() : 0; }

void DemoSystem::startMusic() {
    if (music_) music_->play();
    timer_->reset();
}

void DemoSystem::pause(bool paused) {
    if (music_) music_->pause(paused);
    timer_->setPaused(paused);
}

void DemoSystem::stopMusic() {
    if (music_) music_->pause(true);
    timer_->stop();
}

void DemoSystem::seek(int delta) {
    if (music_) music_->seek(delta);
    timer_->add(delta);
}

void DemoSystem::jump() {
    if (music_) music_->setPosition(jumpTime_);
    timer_->set(jumpTime_);
}

void DemoSystem::toggleSound() {
    soundOn_ = !soundOn_;
    if (music_) music_->setVolume(soundOn_ ? 1.0f : 0.0f);
}

void DemoSystem::setSoundEnabled(bool enabled) {
    soundEnabled_ = enabled && soundAllowed_;
    if (audio_ && music_) music_->setVolume(1.0f);
}

void DemoSystem::releaseMusic() {
    if (music_) {
        music_->pause(true);
        music_->release();
        music_.reset();
    }
    if (audio_) {
        audio_->release();
        audio_.reset();
    }
}

void DemoSystem::developerKeys(democore::DemoContext& production) {
    if (!developerMode_) {
        if (production.keysForViewers()) production.handleKeys();
        return;
    }
    // A GUI that used the input (open dialog, keyboard focus) keeps it from
    // the time keys and the production's keys this frame.
    if (guiVisible_ && production.type() == 1 && demogui::GUIManager::instance().handleInput()) return;
    const int step = platform::keyHeld(vk::kShift) ? 2 : 1000;
    if (window_->keyDown(vk::kLeft)) seek(-step);
    if (window_->keyDown(vk::kRight)) seek(step);
    if (window_->keyHit('J')) jump();
    if (window_->keyHit('S')) toggleSound();
    if (window_->keyHit(vk::kTab)) toggleGUI();
    production.handleKeys();
}

std::string DemoSystem::titleText() const {
    if (!developerMode_) return kTitle;
    std::ostringstream s;
    s << "time = " << time() << " fps = " << fps_;
    return s.str();
}

void DemoSystem::setTitle(const std::string& text) { window_->setTitle(text); }
void DemoSystem::swapBuffers() { window_->swapBuffers(); }
void DemoSystem::killWindow() { window_->kill(); }

void DemoSystem::setOrthoProjection(float width, float height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void DemoSystem::setScreenProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, window_->width(), window_->height(), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void DemoSystem::setPerspectiveProjection() { view_.perspective(); }

void DemoSystem::checkGLError(const std::string& label) {
    const char* text = nullptr;
    switch (glGetError()) {
    case GL_INVALID_ENUM: text = " : GL_INVALID_ENUM"; break;
    case GL_INVALID_VALUE: text = " : GL_INVALID_VALUE"; break;
    case GL_INVALID_OPERATION: text = " : GL_INVALID_OPERATION"; break;
    case GL_STACK_OVERFLOW: text = " : GL_STACK_OVERFLOW"; break;
    case GL_STACK_UNDERFLOW: text = " : GL_STACK_UNDERFLOW"; break;
    case GL_OUT_OF_MEMORY: text = " : GL_OUT_OF_MEMORY"; break;
    default: return;
    }
    logLine() << "OpenGL error! " << label << text << std::endl;
}
