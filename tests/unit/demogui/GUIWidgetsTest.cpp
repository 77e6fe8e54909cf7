// The widgets' rules: factories' sizes, checkbox, list and radio selection,
// slider mapping, text-field editing and wrapping.
#include "GUITestSupport.h"

#include "demogui/GUIButton.h"
#include "demogui/GUICheckbox.h"
#include "demogui/GUIListBox.h"
#include "demogui/GUIRadioButton.h"
#include "demogui/GUISlider.h"
#include "demogui/GUITextField.h"

#include <vector>

using namespace demogui;
using guitest::capture;

namespace {

// A window with empty createWidgets and draw: it holds just the widgets a test adds, and nothing
// has to be drawn.
class Panel : public GUIWindow {
public:
    using GUIWindow::GUIWindow;
    void createWidgets() override {}
    void draw() override {}
};

// Widget positions are relative to the panel, mouse positions are not: with the panel at (100,
// 100), a widget added at (0, 0) is hit by a click at (102, 102).
class Widgets : public guitest::GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        // The manager takes ownership of the window, so the fixture keeps a plain pointer. The
        // cast holds because the window handed over is a Panel.
        panel = static_cast<Panel*>(
            GUIManager::instance().addWindow(std::make_unique<Panel>(100, 100, 400, 300), {1}));
    }
    // Press the left button at (x, y) and route it.
    void press(int x, int y) {
        // Two frames, button down and then up. Without the second one the next press() would look
        // like a button still held, which a checkbox, for one, ignores.
        capture({.x = x, .y = y, .left = true});
        GUIManager::instance().handleInput();
        capture({.x = x, .y = y});
        GUIManager::instance().handleInput();
    }
    Panel* panel = nullptr;
};

TEST_F(Widgets, FactoriesSizeFromTheTextAndFindByNameAndClass) {
    EXPECT_EQ(lineHeight(1), 12);
    GUIButton* b = panel->addButton("b", 5, 6, "four"); // 4 chars = 20 px
    EXPECT_EQ(b->rect().x, 105);
    EXPECT_EQ(b->rect().y, 106);
    // With no width given, a button or text field is as wide as its text plus 10: 20 + 10 here, 25
    // + 10 for "hello" below. A given width, such as 77, is taken as it is.
    EXPECT_EQ(b->width(), 30);
    EXPECT_EQ(b->height(), 12);
    EXPECT_EQ(panel->addButton("w", 0, 0, "x", 77)->width(), 77);
    EXPECT_EQ(panel->addTextField("t", 0, 0, "hello")->width(), 35);
    EXPECT_EQ(panel->addCheckbox("c", 0, 0, "ab")->width(), 10 + 12 + 6);
    GUIListBox* l = panel->addListBox("l", 0, 0, "Title", 100, {{"a", 1}, {"longer text", 2}}, 1);
    // The longest item sets the width, not the 100 passed in: "longer text" is 11 characters of 5
    // px, so 55 + 8 = 63.
    EXPECT_EQ(l->width(), 55 + 8);
    EXPECT_EQ(l->height(), 2 * 12 + 12); // rows plus the title row
    GUIRadioButton* r = panel->addRadioGroup("r", 0, 0, "", 100, {{"abc", 1}}, 0);
    EXPECT_EQ(r->width(), 15 + 2 * 8 - 4);
    // An empty title takes no row, so one item gives one row of 12.
    EXPECT_EQ(r->height(), 12);
    panel->addSlider("s", 3, 4, "cap", 80, 0.0f, 1.0f, 0.5f);
    // The log gives the position on the screen: 100 + 3 and 100 + 4.
    EXPECT_NE(messages().find("created slider at 103,104 width = 80 height = 12\n"), std::string::npos);

    panel->addCheckbox("b", 0, 0, "same name, other class");
    // Two widgets now share the name "b". findWidget returns the one added first, the button; the
    // lookups by class pass over widgets of another class, so findCheckbox still reaches the
    // second.
    EXPECT_EQ(panel->findWidget("b"), b);
    EXPECT_EQ(panel->findButton("b"), b);
    EXPECT_NE(panel->findCheckbox("b"), nullptr);
    EXPECT_EQ(panel->findSlider("b"), nullptr);
    EXPECT_EQ(panel->findWidget("missing"), nullptr);
}

TEST_F(Widgets, CheckboxStartsCheckedAndTogglesOnPress) {
    GUICheckbox* c = panel->addCheckbox("c", 0, 0, "cap");
    EXPECT_TRUE(c->checked());
    capture({.x = 102, .y = 102, .left = true});
    GUIManager::instance().handleInput();
    EXPECT_FALSE(c->checked()); // on press, not on release
    capture({.x = 102, .y = 102, .left = true});
    GUIManager::instance().handleInput();
    EXPECT_FALSE(c->checked()); // holding does not toggle again
    capture({.x = 102, .y = 102});
    GUIManager::instance().handleInput(); // released: no toggle either
    EXPECT_FALSE(c->checked());
    press(102, 102);
    EXPECT_TRUE(c->checked());
    c->setEnabled(false);
    press(102, 102);
    EXPECT_TRUE(c->checked()); // disabled widgets get no events
}

TEST_F(Widgets, ListSelectionRules) {
    GUIListBox* l = panel->addListBox("l", 0, 0, "Title", 100, {{"Alpha", 1}, {"beta", 2}, {"", 9}, {"Bravo", 3}}, 0);
    // Rows: title 100..111, Alpha 112..123, beta 124..135, "" 136..147, Bravo 148..159.
    const std::vector<std::pair<int, int>> clicks = {{105, 0}, {113, 0}, {130, 1}, {150, 3}, {112, 0}};
    for (const auto& [y, index] : clicks) {
        // Below the title a click selects row (y - 112) / 12: y 130 gives 1 and y 150 gives 3. The
        // click on the title at y 105 leaves row 0 selected.
        press(102, y);
        EXPECT_EQ(l->selected(), index) << y;
    }
    // An index outside the list is clamped to its ends: -1 becomes 0 and 99 becomes 3, the last of
    // the four items.
    const std::vector<std::pair<int, int>> set = {{2, 2}, {-1, 0}, {99, 3}};
    for (const auto& [i, index] : set) {
        l->setSelected(i);
        EXPECT_EQ(l->selected(), index) << i;
    }
    EXPECT_EQ(l->selectedValue(), 3);
    l->selectNext();
    EXPECT_EQ(l->selected(), 0); // wraps after the last
    l->onKey('B');
    EXPECT_EQ(l->selected(), 1); // "beta": compared lower-case, first match
    // No item starts with z. The search has to get past the item with empty text, and the
    // selection stays.
    l->onKey('Z');
    EXPECT_EQ(l->selected(), 1);

    GUIListBox* empty = panel->addListBox("e", 0, 200, "", 50);
    // With no items the index settles at 0 and the value reads as 0, so the first item added is
    // selected without a further call.
    empty->setSelected(4);
    EXPECT_EQ(empty->selected(), 0);
    EXPECT_EQ(empty->selectedValue(), 0);
    empty->addItem("x", 7);
    EXPECT_EQ(empty->height(), 12);
    EXPECT_EQ(empty->selectedValue(), 7);
}

TEST_F(Widgets, RadioSelectionStaysWithinTheItems) {
    // The starting index is clamped like a later one: 5 becomes 1. With no title the rows begin at
    // y 100, so y 101 is row 0 and y 113 is row 1.
    GUIRadioButton* r = panel->addRadioGroup("r", 0, 0, "", 100, {{"a", 1}, {"b", 2}}, 5);
    EXPECT_EQ(r->selected(), 1);
    press(102, 101);
    EXPECT_EQ(r->selected(), 0);
    press(102, 113);
    EXPECT_EQ(r->selected(), 1);
    EXPECT_EQ(r->selectedValue(), 2);
}

TEST_F(Widgets, SliderMapsTheMouseAndClampsValues) {
    // A width of 101 puts the ends on whole pixels: position = (x - 100) / 100, value = 1 +
    // position * 2. The mouse at x 150 gives 0.5 and 2.
    GUISlider* s = panel->addSlider("s", 0, 0, "", 101, 1.0f, 3.0f, 2.0f);
    EXPECT_FLOAT_EQ(s->position(), 0.5f);
    struct Case {
        int mouseX;
        float position, value;
    };
    // The button stays down through all three frames, so the slider has to follow a drag, not just
    // the first press.
    for (const Case& c : {Case{100, 0.0f, 1.0f}, Case{150, 0.5f, 2.0f}, Case{200, 1.0f, 3.0f}}) {
        capture({.x = c.mouseX, .y = 105, .left = true});
        GUIManager::instance().handleInput();
        EXPECT_FLOAT_EQ(s->position(), c.position) << c.mouseX;
        EXPECT_FLOAT_EQ(s->value(), c.value) << c.mouseX;
    }
    for (const auto& [v, expected] : std::vector<std::pair<float, float>>{{7.0f, 3.0f}, {-2.0f, 1.0f}, {2.5f, 2.5f}}) {
        s->setValue(v);
        EXPECT_FLOAT_EQ(s->value(), expected) << v;
        EXPECT_FLOAT_EQ(s->position(), (expected - 1.0f) / 2.0f) << v;
    }
    s->setRange(4.0f, 4.0f, 9.0f); // an empty range: no division by zero
    EXPECT_FLOAT_EQ(s->value(), 4.0f);
    EXPECT_FLOAT_EQ(s->position(), 0.0f);
}

TEST_F(Widgets, TextFieldEditingKeys) {
    struct Case {
        const char* text;
        int cursor;
        int key;
        bool shift;
        const char* after;
        int cursorAfter;
    };
    // The cursor counts gaps: 0 is before the first character, 2 after the last of "ab". Key 8
    // removes the character before the gap, 46 the one after it, 37 and 39 move; at the ends they
    // do nothing. Keys 36 and 45 type nothing. A letter key is a capital only with shift.
    const Case cases[] = {
        {"", 0, 'A', true, "A", 1},       {"", 0, 'A', false, "a", 1},   {"ab", 1, '5', false, "a5b", 2},
        {"ab", 2, 8, false, "a", 1},      {"ab", 0, 8, false, "ab", 0},  {"", 0, 8, false, "", 0},
        {"ab", 0, 46, false, "b", 0},     {"ab", 2, 46, false, "ab", 2}, {"ab", 1, 37, false, "ab", 0},
        {"ab", 0, 37, false, "ab", 0},    {"ab", 1, 39, false, "ab", 2}, {"ab", 2, 39, false, "ab", 2},
        {"ab", 1, 36, false, "ab", 1},    {"ab", 1, 45, false, "ab", 1}, {"ab", 2, ',', false, "ab,", 3},
        {"ab", 2, ';', false, "ab;", 3},  {"ab", 2, '?', true, "ab?", 3}, {"ab", 2, 32, false, "ab ", 3},
    };
    for (const Case& c : cases) {
        GUITextField* f = panel->addTextField("f", 0, 0, 20, 12, c.text);
        f->setEditable(true);
        // Editing starts with the cursor on the last character, so the keys 37 and 39 step it to
        // the gap the case asks for.
        f->beginEditing();
        while (f->cursor() > c.cursor) f->onKey(37);
        while (f->cursor() < c.cursor) f->onKey(39);
        // onKey takes no shift state, so the captured frame has to carry it before the key is
        // sent.
        capture({.shift = c.shift});
        f->onKey(c.key);
        EXPECT_EQ(f->text(), c.after) << c.text << " key " << c.key;
        EXPECT_EQ(f->cursor(), c.cursorAfter) << c.text << " key " << c.key;
        // The field starts 20 px wide and grows with its text: "ab?" is 15 px and needs 25.
        EXPECT_GE(f->width(), textWidth(f->text()) + 10);
    }
}

TEST_F(Widgets, TextFieldFocusCursorLogAndReadOnly) {
    GUITextField* f = panel->addTextField("f", 0, 0, "hello");
    f->onKey('X');
    EXPECT_EQ(f->text(), "hello"); // not editable: keys do nothing
    f->setEditable(true);
    f->beginEditing();
    EXPECT_TRUE(f->focused());
    EXPECT_EQ(f->cursor(), 4); // on the last character
    // The log is emptied because the next check compares all of it.
    log.str("");
    f->onKey(8);
    // The key is logged with the text as it was before the edit: five characters, although "helo"
    // is what remains.
    EXPECT_EQ(messages(), "textfield keypress = 8\nstring[0] = h\nstring[1] = e\nstring[2] = l\nstring[3] = l\n"
                          "string[4] = o\n");
    EXPECT_EQ(f->text(), "helo");
    f->onKey(13);
    EXPECT_FALSE(f->focused());
    // A click puts the cursor into the gap nearest the mouse; the text is
    // drawn from x + 2 = 102, 5 px a character: "helo" ends at 122.
    for (const auto& [mouseX, cursor] : std::vector<std::pair<int, int>>{
             {100, 0}, {104, 0}, {105, 1}, {112, 2}, {113, 2}, {118, 3}, {121, 4}, {130, 4}}) {
        // Focus is dropped first, so that each click has to bring it back as well as place the
        // cursor.
        f->setFocused(false);
        press(mouseX, 105);
        EXPECT_TRUE(f->focused());
        EXPECT_EQ(f->cursor(), cursor) << "click at x " << mouseX;
    }
    // The cursor's alpha jumps from 1 to 0.1 between two neighbouring arguments; it does not fade.
    EXPECT_FLOAT_EQ(GUITextField::cursorAlpha(2500), 1.0f);
    EXPECT_FLOAT_EQ(GUITextField::cursorAlpha(2501), 0.1f);
}

TEST_F(Widgets, WrappedTextFillsLinesGreedily) {
    struct Case {
        int width;
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {100, "short", {"short"}},
        // "aaa bbb " is 40 px; "ccc " would make 60.
        {50, "aaa bbb ccc", {"aaa bbb ", "ccc "}},
        // Narrower than the first word: an empty first line, then the word.
        {20, "longword x", {"", "longword ", "x "}},
        {35, "aaa  bbb", {"aaa ", "bbb "}},
    };
    // Text that fits on one line is kept as it is. Otherwise it is rebuilt from its words, each
    // followed by one space: "ccc" ends up as "ccc ", and the double space in "aaa  bbb"
    // disappears.
    for (const Case& c : cases) {
        GUITextField* f = panel->addTextField("w", 0, 0, c.width, 30, "");
        f->setWrapped(true);
        f->setText(c.text);
        EXPECT_EQ(f->lines(), c.lines) << c.text;
        // A wrapped field keeps its width, even where "longword " at 45 px is wider than the 20
        // given.
        EXPECT_EQ(f->width(), c.width);
    }
}

} // namespace
