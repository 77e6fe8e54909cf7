#include "demogui/ParameterWindow.h"

#include "base/DemoTime.h"
#include "base/Logger.h"
#include "base/Input.h"
#include "base/VirtualKeys.h"
#include "democore/Demo.h"
#include "democore/TrackSet.h"
#include "demogui/GUIButton.h"
#include "demogui/GUIDraw.h"
#include "demogui/GUIListBox.h"
#include "demogui/GUIManager.h"
#include "demogui/GUISlider.h"
#include "demogui/GUITextField.h"
#include "demogui/GUIInput.h"
#include "demogui/TrackStrip.h"

#include <algorithm>
#include <cmath>

namespace demogui {

namespace {
constexpr int kMargin = 5;
constexpr int kButtonWidth = 60;
} // namespace

void ParameterWindow::createWidgets() {
    const int L = lineHeight(1);
    const int w = width() - 2 * kMargin;
    const int listY = kMargin + L;
    const int buttonsY = listY + kRows * L + kMargin;
    const int sliderY = buttonsY + L + kMargin;
    const int textY = sliderY + L + kMargin;
    addListBox("list_params", kMargin, listY, "", w);
    addButton("button_prev", kMargin, buttonsY, "prev", kButtonWidth);
    addButton("button_next", kMargin + kButtonWidth + kMargin, buttonsY, "next", kButtonWidth);
    addButton("button_save", kMargin + 2 * (kButtonWidth + kMargin), buttonsY, "save", kButtonWidth);
    addSlider("slider_value", kMargin, sliderY, "", w, 0.0f, 1.0f, 0.0f);
    GUITextField* text = addTextField("text_value", kMargin, textY, w, L, "");
    text->setEditable(true);
    setHeight(textY + 2 * L + 2 * kMargin);
    // Where the rows and controls stand, for whoever drives the view from outside.
    logLine() << "parameter view: rows at " << x() + kMargin << "," << y() + listY << " height " << L
              << ", buttons at y " << y() + buttonsY << ", slider at y " << y() + sliderY << ", text at y "
              << y() + textY << std::endl;
}

std::vector<std::string> ParameterWindow::activeNamespaces() {
    std::vector<std::string> out;
    const democore::Demo* production = GUIManager::instance().production();
    if (!production) return out;
    const int now = base::demoTime();
    for (const auto& entry : production->timeline())
        if (entry->scene && entry->isActive(now) &&
            std::find(out.begin(), out.end(), entry->sceneName) == out.end())
            out.push_back(entry->sceneName);
    return out;
}

void ParameterWindow::fillList() {
    std::vector<GUIItem> items;
    const int count = static_cast<int>(editor_.rows().size());
    for (int i = page_ * kRows; i < std::min(count, (page_ + 1) * kRows); ++i)
        items.push_back({editor_.rowText(static_cast<std::size_t>(i)), i});
    GUIListBox* list = findListBox("list_params");
    list->setItems(items, selectedRow_ < 0 ? 0 : selectedRow_ - page_ * kRows);
}

void ParameterWindow::loadSelected() {
    GUISlider* slider = findSlider("slider_value");
    GUITextField* text = findTextField("text_value");
    if (selectedRow_ < 0) {
        slider->setCaption("");
        slider->setEnabled(false);
        text->setText("");
        return;
    }
    const auto row = static_cast<std::size_t>(selectedRow_);
    const bool slides = editor_.hasSlider(row);
    slider->setEnabled(slides);
    const auto [lo, hi] = slides ? editor_.sliderRange(row) : std::pair<float, float>(0.0f, 1.0f);
    slider->setRange(lo, hi, slides ? editor_.sliderValue(row) : 0.0f);
    slider->setCaption(editor_.rows()[row].spec->name);
    sliderShown_ = slider->value();
    text->setText(editor_.valueText(row));
}

void ParameterWindow::refresh() {
    editor_.releaseStaleHold();
    const bool shown = editor_.showNamespaces(activeNamespaces());
    if (shown || editor_.rows().empty() != (selectedRow_ < 0)) {
        page_ = 0;
        selectedRow_ = editor_.rows().empty() ? -1 : 0;
        fillList();
        loadSelected();
    }
    if (selectedRow_ < 0) return;
    GUIListBox* list = findListBox("list_params");
    GUISlider* slider = findSlider("slider_value");
    GUITextField* text = findTextField("text_value");
    const int picked = page_ * kRows + list->selected();
    if (picked != selectedRow_ && picked < static_cast<int>(editor_.rows().size())) {
        editor_.releaseHold();
        selectedRow_ = picked;
        loadSelected();
    }
    const auto row = static_cast<std::size_t>(selectedRow_);
    if (slider->enabled() && slider->value() != sliderShown_) info_ = editor_.setFromSlider(row, slider->value());
    // Enter ends the typing: the text is the new value.
    if (textFocused_ && !text->focused()) {
        info_ = editor_.setFromText(row, text->text());
        loadSelected(); // an unbounded slider spans the new value
    }
    textFocused_ = text->focused();
    // The controls show the value playing now, as the list does: tracks move
    // it with the time, edits and script reloads change it.
    if (!text->focused()) {
        const std::string playing = editor_.valueText(row);
        if (text->text() != playing) text->setText(playing);
    }
    if (slider->enabled()) {
        const float playing = editor_.sliderValue(row);
        if (slider->value() != playing) slider->setValue(playing);
        sliderShown_ = slider->value();
    }
    fillList();
}

bool ParameterWindow::update() {
    const bool focus = GUIWindow::update();
    refresh();
    TrackStrip::select(selectedTracks());
    // Keys typed into the text field are text, not track commands.
    const bool acted = !focus && !findTextField("text_value")->focused() && trackKeys();
    return focus || acted;
}

std::vector<std::string> ParameterWindow::selectedTracks() const {
    if (selectedRow_ < 0 || static_cast<std::size_t>(selectedRow_) >= editor_.rows().size()) return {};
    const auto& row = editor_.rows()[static_cast<std::size_t>(selectedRow_)];
    return drivableChannels(row.table->ns(), *row.spec);
}

bool ParameterWindow::trackKeys() {
    const Input& in = base::frameInput();
    std::string line;
    if (guiCtrlHeld()) {
        if (in.isHit('S')) line = saveTracks();
    } else if (in.isHit('K')) {
        line = setKeyNow();
    } else if (in.isHit(vk::kDelete)) {
        line = deleteKeyNow();
    } else if (in.isHit('I')) {
        line = cycleInterpolationNow();
    }
    if (line.empty()) return false;
    info_ = line;
    logLine() << "parameter view: " << line << std::endl;
    return true;
}

std::string ParameterWindow::setKeyNow() {
    const std::vector<std::string> names = selectedTracks();
    if (names.empty()) return "this parameter cannot have a track (strings, booleans and blend modes)";
    const auto& row = editor_.rows()[static_cast<std::size_t>(selectedRow_)];
    democore::TrackSet& set = democore::TrackSet::instance();
    const int now = base::demoTime();
    const auto keyRow = static_cast<std::uint32_t>(std::max(0L, std::lround(set.rowAt(now))));
    // The value shown now: the author's held value (typed or slid), else a
    // component's track where it has keys, else the script's constant.
    const std::vector<float> stored = storedComponents(row.table->ns(), *row.spec);
    const bool holding = editor_.holding(static_cast<std::size_t>(selectedRow_));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const democore::Track* existing = set.find(names[i]);
        const bool keyed = existing && !existing->keys().empty();
        const int channel = set.findChannel(names[i]);
        const float value = channel >= 0 && (keyed || holding) ? set.channelValue(channel, now) : stored[i];
        // A new key moves like the key before it, or linearly on a new track.
        const democore::TrackKey* before = keyed ? existing->keyBefore(keyRow) : nullptr;
        const auto interpolation = before ? before->interpolation : democore::Interpolation::Linear;
        set.setKey(set.obtain(names[i]), {keyRow, value, interpolation});
    }
    editor_.releaseHold(); // keyed: the tracks play it from now on
    return "key set on " + names.front() + (names.size() > 1 ? " and its other components" : "") + " at row " +
           std::to_string(keyRow);
}

std::string ParameterWindow::deleteKeyNow() {
    const std::vector<std::string> names = selectedTracks();
    if (names.empty()) return {};
    democore::TrackSet& set = democore::TrackSet::instance();
    const auto keyRow = static_cast<std::uint32_t>(std::max(0L, std::lround(set.rowAt(base::demoTime()))));
    int deleted = 0;
    for (const std::string& name : names)
        if (democore::Track* t = set.find(name)) deleted += set.deleteKey(*t, keyRow) ? 1 : 0;
    return deleted ? "key deleted on " + names.front() + " at row " + std::to_string(keyRow)
                   : "no key on row " + std::to_string(keyRow) + " of " + names.front();
}

std::string ParameterWindow::cycleInterpolationNow() {
    const std::vector<std::string> names = selectedTracks();
    if (names.empty()) return {};
    democore::TrackSet& set = democore::TrackSet::instance();
    const double now = set.rowAt(base::demoTime());
    std::string line;
    for (const std::string& name : names) {
        democore::Track* t = set.find(name);
        const democore::TrackKey* key = t ? t->keyBefore(now + 0.5) : nullptr;
        if (!key) continue;
        democore::TrackKey changed = *key;
        changed.interpolation =
            static_cast<democore::Interpolation>((static_cast<int>(key->interpolation) + 1) % democore::kInterpolationCount);
        set.setKey(*t, changed);
        if (line.empty())
            line = "key at row " + std::to_string(changed.row) + " of " + name + " is now " +
                   democore::interpolationName(changed.interpolation);
    }
    return line.empty() ? "no key at or before now on " + names.front() : line;
}

std::string ParameterWindow::saveTracks() {
    const democore::Demo* production = GUIManager::instance().production();
    if (!production) return "no production";
    democore::TrackSet& set = democore::TrackSet::instance();
    const std::string folder = production->tracksFolder();
    return set.saveFolder(folder) ? std::to_string(set.tracks().size()) + " tracks saved to " + folder + "/"
                                  : "tracks not saved (see log.txt)";
}

void ParameterWindow::onButton(const std::string& name) {
    const int count = static_cast<int>(editor_.rows().size());
    const int pages = std::max(1, (count + kRows - 1) / kRows);
    if (name == "button_prev" || name == "button_next") {
        page_ = (page_ + (name == "button_next" ? 1 : pages - 1)) % pages;
        selectedRow_ = count == 0 ? -1 : page_ * kRows;
        fillList();
        loadSelected();
    } else if (name == "button_save") {
        const democore::Demo* production = GUIManager::instance().production();
        bool error = false;
        info_ = production ? editor_.save(production->scriptPath(), error) : "no production";
        logLine() << (error ? "GUI error: " : "parameter view: ") << info_ << std::endl;
        // The view's save writes the tracks too (only when there are any).
        if (!democore::TrackSet::instance().tracks().empty()) {
            const std::string tracks = saveTracks();
            logLine() << "parameter view: " << tracks << std::endl;
            if (!error) info_ += "; " + tracks;
        }
    }
}

void ParameterWindow::draw() {
    drawFrame();
    const int L = lineHeight(1);
    std::string title;
    for (const std::string& ns : editor_.namespaces()) title += (title.empty() ? "" : ", ") + ns;
    const int count = static_cast<int>(editor_.rows().size());
    if (count == 0) title = "no scene playing now declares parameters";
    else
        title = "parameters of " + title + "   page " + std::to_string(page_ + 1) + " / " +
                std::to_string((count + kRows - 1) / kRows);
    drawText(x() + kMargin, y() + 2, title, kTextPlain);
    const int infoY = findTextField("text_value")->y() + L + 2;
    drawText(x() + kMargin, infoY, info_, kTextPlain);
    // The last reload of a saved file (the script after "save", for one).
    if (const auto& status = GUIManager::instance().statusSource()) drawText(x() + kMargin, infoY + L, status(), kTextPlain);
    drawWidgets();
}

} // namespace demogui
