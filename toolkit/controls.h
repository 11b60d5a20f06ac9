#pragma once
// Small controls placed and moved in twips: shapes, labels that size
// themselves to their caption, legend lines and a tab control whose pages
// cover the whole control, so children are placed relative to its corner.
#include <QAbstractItemView>
#include <QAccessibleEvent>
#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

// Places a widget at a rectangle given in twips relative to its parent: the
// pixel that contains its left and top edges, the nearest whole number of
// pixels for its width and height. The widget keeps the twips it was given,
// and the accessors below read them back exactly while its pixel geometry is
// still the one they gave; otherwise they read its pixels as twips.
void SetTwipsGeometry(QWidget* w, double left, double top, double width, double height);
double TwipsLeft(const QWidget* w);
double TwipsTop(const QWidget* w);
double TwipsWidth(const QWidget* w);
double TwipsHeight(const QWidget* w);

// The pixels of a one-pixel ellipse outline drawn without smoothing in a box of
// w x h pixels, the way a shape control draws its circle: a pixel is on the
// outline when its centre lies inside the ellipse and a neighbour's does not.
std::vector<QPoint> EllipseOutline(int w, int h);

// A circle outline that takes no pointer events. Left and Top are kept in
// twips exactly; the widget shows at the pixel that contains them.
class Shape : public QWidget {
    Q_OBJECT
public:
    Shape(QWidget* parent, double left, double top, double width, double height, uint32_t borderColor);
    void Move(double left, double top);
    double Left() const { return m_left; }
    double Top() const { return m_top; }
    QString Tag;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_left, m_top, m_width, m_height;
    uint32_t m_color;
};

// A label on the map that sizes itself to its caption (lines split by CR LF).
class AutoSizeLabel : public QLabel {
    Q_OBJECT
public:
    AutoSizeLabel(QWidget* parent, double left, double top, uint32_t foreColor, uint32_t backColor);
    void setCaption(const QString& text);
    const QString& Caption() const { return m_caption; }
    void Move(double left, double top);
    double Left() const { return m_left; }
    double Top() const { return m_top; }

private:
    double m_left, m_top;
    QString m_caption;
};

// A horizontal line control of a given pen width in pixels.
class LineControl : public QWidget {
    Q_OBJECT
public:
    LineControl(QWidget* parent, double x1, double x2, double y, int penWidthPx, uint32_t color);
    void setBorderColor(uint32_t color);
    uint32_t BorderColor() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    uint32_t m_color;
};

// Tabs along the top; each page covers the whole control and only the
// current page's controls are shown.
class TabControl : public QWidget {
    Q_OBJECT
public:
    explicit TabControl(QWidget* parent);
    QWidget* addTab(const QString& caption);
    QWidget* page(int i) const { return m_pages.at(size_t(i)); }
    QTabBar* tabBar() const { return m_bar; }
    int currentIndex() const { return m_bar->currentIndex(); }
    void setCurrentIndex(int i) { m_bar->setCurrentIndex(i); }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void showPage(int i);
    QTabBar* m_bar;
    std::vector<QWidget*> m_pages;
};

// A system index kept as decimal text in a Tag, and read back from it
// (numeric value of the text, nearest integer, halves to even).
QString IndexToTag(int32_t index);
int32_t TagToIndex(const QString& tag);

// A scale caption such as "1          0        -1": its blank-separated
// values are shown under the left end, the middle and the right end of the
// label, whatever the width of the font's blanks.
class ScaleLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override;
};

// The application's style with the narrow gap between an option button's or
// a check box's indicator and its caption that the controls were laid out
// for; set on those controls so that their captions keep their room.
QStyle* ButtonStyle();

// The colour R + 256*G + 65536*B as a QColor.
QColor ToQColor(uint32_t rgb);

// The keys of a report list for use without a mouse: Enter (either key) does
// what a double click on the current row does, Space selects the current row,
// and the Menu key or Shift+F10 open the row's menu beside the row. The
// callbacks get the current row; `menu` also the place on the screen for the
// menu (the row's lower left corner). Keys with no current row do nothing.
// Installed on the view, which owns it.
class ListKeys : public QObject {
    Q_OBJECT
public:
    ListKeys(QAbstractItemView* view, std::function<void(int row)> open,
             std::function<void(int row, const QPoint& globalPos)> menu);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Selects the current row, if any, and returns it (-1 when none).
    int selectCurrent();
    QAbstractItemView* m_view;
    std::function<void(int)> m_open;
    std::function<void(int, const QPoint&)> m_menu;
};

// Screen readers: a widget whose description is worked out each time a
// reader asks for it, so that it is always current (it may follow the pointer)
// without an event on every change. Readers read it again on
// AnnounceDescription.
void SetLiveAccessibleDescription(QWidget* w, std::function<QString()> describe);
// Tells screen readers that a widget's description has changed.
void AnnounceDescription(QWidget* w);
// Also hands every event AnnounceDescription sends to `watch` (none: stop),
// so that a test can see them without a screen reader attached.
void WatchAnnouncements(void (*watch)(QAccessibleEvent*));
