#pragma once
// Radio group: a titled column of items, each with a round marker; exactly
// one is selected. A click selects the row under the mouse.
#include "demogui/GUIItemWidget.h"

namespace demogui {

class GUIRadioButton : public GUIItemWidget {
public:
    using GUIItemWidget::GUIItemWidget;

    // Width: widest text + 2 font heights - 4; height as the list box.
    void fitToContent() override;
    void onLeftPressed() override;
    void draw() override;
};

} // namespace demogui
