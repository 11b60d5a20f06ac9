#pragma once
// Turns a widget's Qt input events into the program's own: MouseDown and
// MouseUp with the button that changed (1 left, 2 right, 4 middle), MouseMove
// with the sum of the held buttons, DblClick in place of a double click's
// second press (its release follows as MouseUp), and KeyDown with the key
// codes the program knows (arrows 37-40, keypad plus 107, keypad minus 109;
// a key with no code of its own gives 0). Positions are twips in the widget's
// own coordinates. A target that takes focus by click gets it when it is
// pressed itself; a press on a child that takes no focus leaves it where it was.
// A Wheel handler, when set, receives the vertical wheel turn in angle units
// (120 a notch, up positive); without one the wheel goes on to the parent.
#include <QObject>

#include <functional>

class QWidget;

class InputAdapter : public QObject {
    Q_OBJECT
public:
    using MouseHandler = std::function<void(int button, int shift, float x, float y)>;
    using KeyHandler = std::function<void(int keyCode, int shift)>;
    using WheelHandler = std::function<void(int angleDelta, int shift, float x, float y)>;

    explicit InputAdapter(QWidget* target);

    MouseHandler MouseDown, MouseMove, MouseUp;
    std::function<void()> DblClick;
    KeyHandler KeyDown;
    WheelHandler Wheel;

    // The key code for a Qt key event's key and modifiers.
    static int KeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_target;
    bool m_clickFocus = false;
};
