/*
 * Keeps the items, the selection and the title of a list-like widget, and calls fitToContent after
 * content changes so that the widget's size follows its rows.
 */
#include "demogui/GUIItemWidget.h"

#include "demogui/GUIDraw.h"

#include <algorithm>

namespace demogui {

void GUIItemWidget::setItems(const std::vector<GUIItem>& items, int selected) {
    items_ = items;
    // Runs after the items are replaced, because the index is clamped against the new count: with
    // 3 items, 7 becomes 2.
    setSelected(selected);
    fitToContent();
}

void GUIItemWidget::addItem(const std::string& text, int value) {
    items_.push_back({text, value});
    fitToContent();
}

void GUIItemWidget::setSelected(int index) {
    selected_ = (index >= 0 && !items_.empty()) ? std::min(index, static_cast<int>(items_.size()) - 1) : 0;
}

void GUIItemWidget::selectNext() {
    const int next = selected_ + 1;
    selected_ = next < static_cast<int>(items_.size()) ? next : 0;
}

int GUIItemWidget::selectedValue() const {
    // Only an empty list fails this test, as its selection rests at 0.
    return selected_ < static_cast<int>(items_.size()) ? items_[selected_].value : 0;
}

void GUIItemWidget::setTitle(const std::string& title) {
    title_ = title;
    // The title row changes the height; without the refit the last item
    // would hang below the widget where no click reaches it.
    fitToContent();
}

int GUIItemWidget::titleRowHeight() const { return title_.empty() ? 0 : lineHeight(1); }

int GUIItemWidget::indexAt(int py) const {
    const int row = lineHeight(1);
    // With y() = 100, a title and 20-pixel rows, py = 145 gives (145 - 100 - 20) / 20 = 1.
    return row > 0 ? (py - y() - titleRowHeight()) / row : 0;
}

int GUIItemWidget::widestText() const {
    int widest = textWidth(title_);
    for (const GUIItem& item : items_) widest = std::max(widest, textWidth(item.text));
    return widest;
}

} // namespace demogui
