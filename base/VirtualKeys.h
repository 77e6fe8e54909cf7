#pragma once
// Virtual-key codes of the keys the program reacts to: the indices of the
// window's key arrays and of the held-state query.
namespace vk {
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kShift = 16;
constexpr int kCtrl = 17;
constexpr int kEscape = 27;
constexpr int kSpace = 32;
constexpr int kPageUp = 33;
constexpr int kPageDown = 34;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kInsert = 45;
constexpr int kDelete = 46;
constexpr int kF1 = 112;
constexpr int kF2 = 113;
// Punctuation keys of a US layout, under the codes the window reports them.
constexpr int kSemicolon = 186;
constexpr int kComma = 188;
constexpr int kMinus = 189;
constexpr int kPeriod = 190;
constexpr int kQuestion = 191; // the slash / question-mark key
} // namespace vk
