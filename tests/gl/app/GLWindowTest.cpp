/*
 * Creates real OpenGL windows and compares the log text that window creation and the error check
 * write, with each test lending the shared logger a local stream and detaching it before that
 * stream is destroyed.
 */
#include "app/DemoSystem.h"
#include "base/Logger.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

// Log text without the 24-character time-stamp prefixes.
std::string messages(const std::string& log) {
    std::istringstream in(log);
    // A line under 24 characters is kept whole, because substr(24) throws when the line is shorter
    // than that.
    std::string line, out;
    while (std::getline(in, line)) out += (line.size() >= 24 ? line.substr(24) : line) + "\n";
    return out;
}

TEST(GLWindow, EightSamplesFallBackToTwoAndTheContextWorks) {
    std::ostringstream log;
    Logger::instance().setStream(&log);
    GLWindow w;
    ASSERT_TRUE(w.createWindow(320, 240, 32, false, false, 8, 0, true));
    ASSERT_EQ(glewInit(), GLEW_OK);
    EXPECT_EQ(messages(log.str()), "creating window 320x240x32 fsaa = 8\nfallback to two samples\n");
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_GE(samples, 2); // the display may give more than asked for
    EXPECT_EQ(w.samples(), 2);
    EXPECT_TRUE(w.kill());
    EXPECT_TRUE(w.kill()); // closing twice is harmless
    Logger::instance().setStream(nullptr);
}

TEST(DemoSystem, CheckGLErrorNamesTheCodeAfterTheLabel) {
    GLWindow w;
    ASSERT_TRUE(w.createWindow(64, 64, 32, false, false, 0, 0, true));
    ASSERT_EQ(glewInit(), GLEW_OK);
    // Attached only after the window exists, so the creation messages stay out of the text
    // compared below.
    std::ostringstream log;
    Logger::instance().setStream(&log);
    DemoSystem& sys = DemoSystem::instance();
    sys.checkGLError("clean"); // no error: nothing written
    glEnable(0xFFFF);
    sys.checkGLError("bad enable");
    glMatrixMode(GL_MODELVIEW);
    // The modelview stack starts with a single matrix, and popping the last one raises
    // GL_STACK_UNDERFLOW.
    glPopMatrix();
    sys.checkGLError("pop");
    EXPECT_EQ(messages(log.str()),
              "OpenGL error! bad enable : GL_INVALID_ENUM\nOpenGL error! pop : GL_STACK_UNDERFLOW\n");
    Logger::instance().setStream(nullptr);
}

} // namespace
