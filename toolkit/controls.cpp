/*
 * Implements the twips-placed controls on Qt widgets. Twips geometry is stored in two dynamic
 * properties on each widget and is read back only while the pixel geometry still matches what it
 * produced. Shapes paint an ellipse outline one device pixel at a time. ListKeys filters a view's
 * key and context-menu events into open and menu callbacks. Live accessible descriptions work by
 * attaching a named Describer child that a globally installed accessibility factory looks for.
 */
#include "toolkit/controls.h"

#include "toolkit/convert.h"
#include "toolkit/twips.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QVariant>

#include <cmath>
#include <optional>

// Red is the low byte: 0x201000 gives red 0, green 0x10 and blue 0x20.
QColor ToQColor(uint32_t rgb) { return QColor(int(rgb & 0xff), int((rgb >> 8) & 0xff), int((rgb >> 16) & 0xff)); }

namespace {

class NarrowCaptionGapStyle : public QProxyStyle {
public:
    // It is built from the current style's name, so the proxy wraps a new style of the same kind,
    // not the application's own style object.
    NarrowCaptionGapStyle() : QProxyStyle(QApplication::style()->name()) {}
    int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override
    {
        if (m == PM_CheckBoxLabelSpacing || m == PM_RadioButtonLabelSpacing)
            return 4;
        return QProxyStyle::pixelMetric(m, opt, w);
    }
};

} // namespace

QStyle* ButtonStyle()
{
    static QPointer<QStyle> style;
    // QPointer turns null if the style is destroyed, so the style is rebuilt on next use.
    // Parenting it to qApp deletes it with the application, which must already exist.
    if (!style) {
        style = new NarrowCaptionGapStyle;
        style->setParent(qApp);
    }
    return style;
}

QString IndexToTag(int32_t index) { return QString::number(index); }

// Text that does not start as a number gives 0; a value outside int32 throws OverflowError through
// ToInt32.
int32_t TagToIndex(const QString& tag) { return conv::ToInt32(conv::TextToNumber(tag.toStdString())); }

void ScaleLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QStringList values = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int n = int(values.size());
    for (int i = 0; i < n; ++i) {
        const int w = fontMetrics().horizontalAdvance(values[i]);
        // Spreads the values so the first is flush left and the last flush right. Width 100 and
        // three 10-pixel values give x = 0, 45 and 90; a single value is drawn at 0.
        const int x = n == 1 ? 0 : (width() - w) * i / (n - 1);
        p.drawText(QRect(x, 0, w, height()), Qt::AlignLeft | Qt::AlignTop, values[i]);
    }
}

namespace {

// The twips a widget was placed at, and the pixel rectangle that gave.
constexpr const char* TwipsRectProperty = "twipsRect";
constexpr const char* PixelRectProperty = "twipsPixelRect";

// The twips rectangle while the widget still has the pixels it was given.
std::optional<QRectF> keptTwips(const QWidget* w)
{
    const QVariant twipsRect = w->property(TwipsRectProperty);
    // Any move or resize not made through SetTwipsGeometry changes the geometry. The stored twips
    // are then ignored and the pixels are read instead.
    if (!twipsRect.isValid() || w->property(PixelRectProperty).toRect() != w->geometry())
        return std::nullopt;
    return twipsRect.toRectF();
}

} // namespace

void SetTwipsGeometry(QWidget* w, double left, double top, double width, double height)
{
    const QRect px(twips::ToPixel(left), twips::ToPixel(top), std::max(0, twips::ToPixelSize(width)),
                   std::max(0, twips::ToPixelSize(height)));
    w->setProperty(TwipsRectProperty, QRectF(left, top, width, height));
    w->setProperty(PixelRectProperty, px);
    w->setGeometry(px);
}

double TwipsLeft(const QWidget* w)
{
    const auto t = keptTwips(w);
    return t ? t->left() : twips::FromPixel(w->x());
}

double TwipsTop(const QWidget* w)
{
    const auto t = keptTwips(w);
    return t ? t->top() : twips::FromPixel(w->y());
}

double TwipsWidth(const QWidget* w)
{
    const auto t = keptTwips(w);
    return t ? t->width() : twips::FromPixel(w->width());
}

double TwipsHeight(const QWidget* w)
{
    const auto t = keptTwips(w);
    return t ? t->height() : twips::FromPixel(w->height());
}

std::vector<QPoint> EllipseOutline(int w, int h)
{
    const double cx = w / 2.0, cy = h / 2.0, rx = w / 2.0, ry = h / 2.0;
    auto inside = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return false;
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
    std::vector<QPoint> outline;
    // Off-box neighbours count as outside, so inside pixels on the box's edge are always on the
    // outline. A 1 x 1 box gives the single pixel (0, 0); a box of zero width or height gives
    // none.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inside(x, y) && !(inside(x - 1, y) && inside(x + 1, y) && inside(x, y - 1) && inside(x, y + 1)))
                outline.emplace_back(x, y);
    return outline;
}

Shape::Shape(QWidget* parent, double left, double top, double width, double height, uint32_t borderColor)
    : QWidget(parent), m_left(left), m_top(top), m_width(width), m_height(height), m_color(borderColor)
{
    // Clicks pass through to the widget beneath, and no background is filled, so only the outline
    // covers the map.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    SetTwipsGeometry(this, left, top, width, height);
}

void Shape::Move(double left, double top)
{
    m_left = left;
    m_top = top;
    move(twips::ToPixel(left), twips::ToPixel(top));
}

void Shape::paintEvent(QPaintEvent*)
{
    // One device pixel wide, in the exact outline colour; the inside is left
    // alone, so the map shows through it.
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    // Painting works in device pixels: at a ratio of 2, a 20 x 20 widget gets a 40 x 40 outline,
    // each point one physical pixel.
    p.scale(1 / dpr, 1 / dpr);
    const QColor c = ToQColor(m_color);
    for (const QPoint& px : EllipseOutline(int(std::lround(width() * dpr)), int(std::lround(height() * dpr))))
        p.fillRect(QRect(px, QSize(1, 1)), c);
}

AutoSizeLabel::AutoSizeLabel(QWidget* parent, double left, double top, uint32_t foreColor, uint32_t backColor)
    : QLabel(parent), m_left(left), m_top(top)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(backColor));
    pal.setColor(QPalette::WindowText, ToQColor(foreColor));
    setPalette(pal);
    setTextFormat(Qt::PlainText);
    move(twips::ToPixel(left), twips::ToPixel(top));
    // This differs from the empty initial caption, so the label starts out sized to three dots.
    setCaption(QStringLiteral("..."));
}

void AutoSizeLabel::setCaption(const QString& text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    QString shown = text;
    // Each CR LF pair becomes a single LF line break in the shown text, while m_caption keeps the
    // text as given.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setText(shown);
    resize(sizeHint());
}

void AutoSizeLabel::Move(double left, double top)
{
    m_left = left;
    m_top = top;
    move(twips::ToPixel(left), twips::ToPixel(top));
}

LineControl::LineControl(QWidget* parent, double x1, double x2, double y, int penWidthPx, uint32_t color)
    : QWidget(parent), m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int px1 = twips::ToPixel(x1), px2 = twips::ToPixel(x2), py = twips::ToPixel(y);
    // The line is centred on y: a 3-pixel pen covers rows py - 1 to py + 1, and the + 1 includes
    // both end pixels.
    setGeometry(px1, py - penWidthPx / 2, px2 - px1 + 1, penWidthPx);
}

void LineControl::setBorderColor(uint32_t color)
{
    m_color = color;
    update();
}

void LineControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(m_color));
}

TabControl::TabControl(QWidget* parent) : QWidget(parent), m_bar(new QTabBar(this))
{
    m_bar->setDrawBase(false);
    m_bar->setExpanding(true);
    m_bar->setUsesScrollButtons(false);
    connect(m_bar, &QTabBar::currentChanged, this, [this](int i) { showPage(i); });
}

QWidget* TabControl::addTab(const QString& caption)
{
    auto* page = new QWidget(this);
    // Each page covers the whole control, under the tab bar too, so children are placed from the
    // control's corner.
    page->setGeometry(rect());
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Button);
    // The page is stored before its tab is added, because adding the first tab changes the current
    // index, and the showPage that follows must find it.
    m_pages.push_back(page);
    m_bar->addTab(caption);
    m_bar->raise();
    showPage(m_bar->currentIndex());
    return page;
}

void TabControl::resizeEvent(QResizeEvent*)
{
    // The bar is as tall as its size hint and as wide as the control. Pages are refitted and the
    // bar is raised again so they never cover it.
    m_bar->setGeometry(0, 0, width(), m_bar->sizeHint().height());
    for (QWidget* p : m_pages)
        p->setGeometry(rect());
    m_bar->raise();
}

void TabControl::showPage(int i)
{
    for (size_t k = 0; k < m_pages.size(); ++k)
        m_pages[k]->setVisible(int(k) == i);
}

ListKeys::ListKeys(QAbstractItemView* view, std::function<void(int row)> open,
                   std::function<void(int row, const QPoint& globalPos)> menu)
    : QObject(view), m_view(view), m_open(std::move(open)), m_menu(std::move(menu))
{
    view->installEventFilter(this);
}

int ListKeys::selectCurrent()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return -1;
    if (QItemSelectionModel* selection = m_view->selectionModel())
        selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return current.row();
}

bool ListKeys::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != m_view)
        return false;
    // The window system follows a Menu key with a context menu event at the
    // pointer: the key itself has opened the menu at the row already.
    if (e->type() == QEvent::ContextMenu)
        return static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard;
    if (e->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    // The keypad flag is dropped so the keypad Enter counts as Enter, and unmodified keypad keys
    // pass the no-modifier checks.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool menuKey = (key->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
                         (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
    const bool space = key->key() == Qt::Key_Space && mods == Qt::NoModifier;
    if (!menuKey && !enter && !space)
        return false;
    const int row = selectCurrent();
    // A list key is still consumed when there is no current row, so it never reaches the view.
    if (row < 0)
        return true;
    // Space only selects, which selectCurrent has already done; Enter or a menu key whose callback
    // is empty likewise only selects.
    if (enter && m_open) {
        m_open(row);
    } else if (menuKey && m_menu) {
        const QModelIndex current = m_view->currentIndex();
        // The row is scrolled into view first, so its rectangle, and with it the menu position, is
        // on screen.
        m_view->scrollTo(current);
        const QRect at = m_view->visualRect(current);
        m_menu(row, m_view->viewport()->mapToGlobal(at.bottomLeft()));
    }
    return true;
}

namespace {

// Holds a widget's description function as a child, so it goes with the widget.
class Describer : public QObject {
public:
    Describer(QWidget* w, std::function<QString()> fn) : QObject(w), describe(std::move(fn))
    {
        setObjectName(QLatin1String(Name));
    }
    static constexpr const char* Name = "liveAccessibleDescription";
    std::function<QString()> describe;
};

Describer* describerOf(QObject* o)
{
    return o ? o->findChild<Describer*>(QLatin1String(Describer::Name), Qt::FindDirectChildrenOnly) : nullptr;
}

class LiveDescribed : public QAccessibleWidget {
public:
    explicit LiveDescribed(QWidget* w) : QAccessibleWidget(w, QAccessible::Graphic) {}
    QString text(QAccessible::Text t) const override
    {
        // The function is called on every request, so the description is never cached.
        if (t == QAccessible::Description)
            if (Describer* describer = describerOf(widget()); describer && describer->describe)
                return describer->describe();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* liveDescribedFactory(const QString&, QObject* o)
{
    if (o && o->isWidgetType() && describerOf(o))
        return new LiveDescribed(static_cast<QWidget*>(o));
    return nullptr;
}

} // namespace

void SetLiveAccessibleDescription(QWidget* w, std::function<QString()> describe)
{
    static const bool installed = [] {
        QAccessible::installFactory(liveDescribedFactory);
        return true;
    }();
    (void)installed;
    // A widget that already has a Describer just gets the new function, so each widget keeps one
    // Describer.
    if (Describer* d = describerOf(w)) {
        d->describe = std::move(describe);
        return;
    }
    new Describer(w, std::move(describe));
    // An interface made for the widget before it had a description function
    // would be kept and used: make it anew.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(w);
    // An interface of the right kind, built by the factory for this query, is kept; any other is
    // deleted so the next query goes through the factory.
    if (made && !dynamic_cast<LiveDescribed*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

namespace {
void (*announcementWatcher)(QAccessibleEvent*) = nullptr;
}

void WatchAnnouncements(void (*watch)(QAccessibleEvent*)) { announcementWatcher = watch; }

void AnnounceDescription(QWidget* w)
{
    QAccessibleEvent event(w, QAccessible::DescriptionChanged);
    if (announcementWatcher)
        announcementWatcher(&event);
    QAccessible::updateAccessibility(&event);
}
