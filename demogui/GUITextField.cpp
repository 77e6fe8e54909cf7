#include "demogui/GUITextField.h"

#include "base/Logger.h"
#include "base/VirtualKeys.h"
#include "demogui/GUIDraw.h"
#include "demogui/GUIInput.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace demogui {

namespace {
using vk::kBackspace;
using vk::kDelete;
using vk::kEnter;
using vk::kLeft;
using vk::kRight;
// Page up/down, end, home, up, down, insert: nothing to do on one line.
bool ignoredKey(int code) {
    return code == vk::kPageUp || code == vk::kPageDown || code == vk::kEnd || code == vk::kHome || code == vk::kUp ||
           code == vk::kDown || code == vk::kInsert;
}
} // namespace

std::string& GUITextField::firstLine() {
    if (lines_.empty()) lines_.emplace_back();
    return lines_.front();
}

std::string GUITextField::text() const { return lines_.empty() ? std::string() : lines_.front(); }

void GUITextField::growToFirstLine() { setWidth(std::max(width(), textWidth(text()) + 10)); }

void GUITextField::setText(const std::string& s) {
    lines_.clear();
    if (!wrapped_) {
        lines_.push_back(s);
        growToFirstLine();
        cursor_ = std::min(cursor_, static_cast<int>(s.size()));
        return;
    }
    if (textWidth(s) < width()) {
        lines_.push_back(s);
        return;
    }
    // Greedy fill: a line takes words while it stays within the width (each
    // word followed by one blank); a word that does not fit starts the next
    // line, so a word wider than the field follows an empty line.
    std::istringstream words(s);
    std::string word, line;
    while (words >> word) {
        if (textWidth(line + word + " ") <= width()) {
            line += word + " ";
        } else {
            lines_.push_back(line);
            line = word + " ";
        }
    }
    if (!line.empty()) lines_.push_back(line);
}

void GUITextField::beginEditing() {
    focused_ = true;
    cursor_ = wrapped_ ? 0 : std::max(0, static_cast<int>(text().size()) - 1);
}

void GUITextField::onLeftPressed() {
    focused_ = true;
    if (wrapped_) return;
    // The cursor goes to the gap between characters nearest the mouse, as
    // the text is drawn (2 px in): before the first character, between two,
    // or after the last; a tie takes the earlier gap.
    const std::string line = text();
    const int mouse = GUIInput::instance().mouseX - (x() + 2);
    cursor_ = 0;
    int best = std::abs(mouse);
    for (int k = 1; k <= static_cast<int>(line.size()); ++k) {
        const int distance = std::abs(textWidth(line.substr(0, k)) - mouse);
        if (distance < best) {
            best = distance;
            cursor_ = k;
        }
    }
}

void GUITextField::onKey(int code) {
    if (!editable_) return;
    logLine() << "textfield keypress = " << code << std::endl;
    std::string& line = firstLine();
    const int length = static_cast<int>(line.size());
    cursor_ = std::clamp(cursor_, 0, length);
    if (code == kBackspace) {
        if (!wrapped_ && !line.empty() && cursor_ > 0) {
            for (int i = 0; i < length; ++i) logLine() << "string[" << i << "] = " << line[i] << std::endl;
            line.erase(cursor_ - 1, 1);
            --cursor_;
        }
    } else if (code == kEnter) {
        focused_ = false;
    } else if (ignoredKey(code)) {
    } else if (code == kLeft) {
        cursor_ = std::max(0, cursor_ - 1);
    } else if (code == kRight) {
        if (!wrapped_) cursor_ = std::min(length, cursor_ + 1);
    } else if (code == kDelete) {
        // At the end of the line there is no character to remove.
        if (!wrapped_ && cursor_ < length) line.erase(cursor_, 1);
    } else {
        const unsigned char c = static_cast<unsigned char>(code);
        const char ch = code == vk::kPeriod  ? '.'
                        : code == vk::kMinus ? '-'
                                            : static_cast<char>(guiShiftHeld() ? std::toupper(c) : std::tolower(c));
        line.insert(line.begin() + cursor_, ch);
        ++cursor_;
    }
    growToFirstLine();
}

float GUITextField::cursorAlpha(unsigned ms) { return ms % 1000 <= 500 ? 1.0f : 0.1f; }

void GUITextField::draw() {
    if (editable_) drawRect(rect(), Color4(0.0f, 0.0f, 0.0f, 1.0f));
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        drawTextColoured(x() + 2, y() + height() / 2 - 1 + static_cast<int>(k) * lineHeight(1), lines_[k],
                         textColour(), kTextVCentred);
    }
    if (focused_ && !wrapped_) {
        const int cx = x() + 2 + textWidth(text().substr(0, std::min<std::size_t>(cursor_, text().size())));
        drawLine(cx, y(), cx, y() + height(), Color4(1.0f, 0.0f, 0.0f, cursorAlpha(platform::millis())));
    }
}

} // namespace demogui
