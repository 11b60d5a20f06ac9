// The input adapter: the key codes the program sees for real key events, and
// where the keyboard focus goes on a press.
#include "toolkit/mouseadapter.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int code;
};

TEST(InputAdapter, OnlyTheKeysWithACodeOfTheirOwnGiveIt)
{
    QWidget w;
    w.setFocusPolicy(Qt::StrongFocus);
    auto* in = new InputAdapter(&w);
    std::vector<int> codes;
    in->KeyDown = [&](int code, int) { codes.push_back(code); };
    const KeyCase cases[] = {
        {Qt::Key_Left, Qt::NoModifier, 37},        {Qt::Key_Up, Qt::NoModifier, 38},
        {Qt::Key_Right, Qt::NoModifier, 39},       {Qt::Key_Down, Qt::NoModifier, 40},
        {Qt::Key_Plus, Qt::KeypadModifier, 107},   {Qt::Key_Minus, Qt::KeypadModifier, 109},
        // The main keyboard's plus and minus are other keys.
        {Qt::Key_Plus, Qt::ShiftModifier, 187},    {Qt::Key_Minus, Qt::NoModifier, 189},
        {Qt::Key_Equal, Qt::NoModifier, 187},      {Qt::Key_A, Qt::NoModifier, 65},
        {Qt::Key_Q, Qt::NoModifier, 81},           {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_5, Qt::NoModifier, 53},           {Qt::Key_5, Qt::KeypadModifier, 101},
        {Qt::Key_F1, Qt::NoModifier, 112},         {Qt::Key_Escape, Qt::NoModifier, 27},
        // Keys whose Qt codes end in an arrow's or the keypad's code.
        {Qt::Key_Apostrophe, Qt::NoModifier, 0},   {Qt::Key_Percent, Qt::ShiftModifier, 0},
        {Qt::Key_Ampersand, Qt::ShiftModifier, 0}, {Qt::Key_ParenLeft, Qt::ShiftModifier, 0},
        {Qt::Key_NumLock, Qt::NoModifier, 144},    {Qt::Key_ScrollLock, Qt::NoModifier, 145},
        {Qt::Key_Dollar, Qt::ShiftModifier, 0},    {Qt::Key_BracketLeft, Qt::NoModifier, 0},
    };
    for (const KeyCase& c : cases) {
        codes.clear();
        QTest::keyClick(&w, c.key, c.modifiers);
        // A modifier comes first as a key of its own (Shift 16).
        ASSERT_EQ(codes.size(), c.modifiers & Qt::ShiftModifier ? 2u : 1u) << c.key;
        EXPECT_EQ(codes.back(), c.code) << "Qt key 0x" << std::hex << c.key;
    }
}

TEST(InputAdapter, APressOnAChildThatTakesNoFocusLeavesTheFocusAlone)
{
    QWidget window;
    window.resize(300, 200);
    auto* map = new QWidget(&window);
    map->setGeometry(0, 0, 200, 200);
    map->setFocusPolicy(Qt::StrongFocus);
    auto* panel = new QLabel(QStringLiteral("panel"), map);
    panel->setGeometry(10, 10, 80, 40);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(210, 10, 80, 24);
    new InputAdapter(map);
    new InputAdapter(panel);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(edit->hasFocus()) << "a press on the panel took the focus";
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    EXPECT_TRUE(map->hasFocus()) << "a press on the map itself gives it the focus";
    // Tab still reaches it.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(map->hasFocus());
}

} // namespace
