#pragma once
// What the list box and the radio group share: a titled list of items (text
// and int value) with one selected index. Changing items or title refits
// the widget to its content.
#include "demogui/GUIWidget.h"
#include "demogui/GUIWindow.h"

#include <vector>

namespace demogui {

class GUIItemWidget : public GUIWidget {
public:
    using GUIWidget::GUIWidget;

    // Items and selection, then fit.
    void setItems(const std::vector<GUIItem>& items, int selected);
    // Appends an item, then fit.
    void addItem(const std::string& text, int value);
    // i >= 0 on a non-empty list: min(i, count - 1); otherwise 0.
    void setSelected(int index);
    // The next item, wrapping to 0 after the last.
    void selectNext();
    int selected() const { return selected_; }
    // Value of the selected item (0 for an empty list).
    int selectedValue() const;
    const std::vector<GUIItem>& items() const { return items_; }
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);

    // Height of the title row: one text row when there is a title, else 0.
    int titleRowHeight() const;
    // Item index under window-pixel row py (the title row counts as item 0).
    int indexAt(int py) const;

protected:
    // Widest of the item texts and the title, in pixels.
    int widestText() const;

private:
    std::vector<GUIItem> items_;
    int selected_ = 0;
    std::string title_;
};

} // namespace demogui
