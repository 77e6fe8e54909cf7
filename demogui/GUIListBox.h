#pragma once
// List box: a titled column of items, one selected. A click selects the row
// under the mouse; a letter key selects the first item starting with it.
#include "demogui/GUIItemWidget.h"

namespace demogui {

class GUIListBox : public GUIItemWidget {
public:
    using GUIItemWidget::GUIItemWidget;

    // Width: widest text + 8; height: one row per item plus the title row.
    void fitToContent() override;
    void onLeftPressed() override;
    // The first non-empty item whose text starts with the key's letter
    // (compared lower-case) becomes selected.
    void onKey(int code) override;
    bool wantsKeyboard() const override { return false; }
    void draw() override;
};

} // namespace demogui
