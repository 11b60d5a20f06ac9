#include "toolkit/controls.h"

#include "toolkit/convert.h"
#include "toolkit/twips.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

QColor ToQColor(uint32_t rgb) { return QColor(int(rgb & 0xff), int((rgb >> 8) & 0xff), int((rgb >> 16) & 0xff)); }

QString IndexToTag(int32_t index) { return QString::number(index); }

int32_t TagToIndex(const QString& tag) { return conv::ToInt32(conv::TextToNumber(tag.toStdString())); }

void FitCaption(QWidget* w)
{
    QFont f = w->font();
    auto fits = [&] { w->setFont(f); return w->sizeHint().width() <= w->width(); };
    while (!fits() && f.pointSizeF() > 6.5)
        f.setPointSizeF(f.pointSizeF() - 0.25);
}

void ScaleLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QStringList values = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int n = int(values.size());
    for (int i = 0; i < n; ++i) {
        const int w = fontMetrics().horizontalAdvance(values[i]);
        const int x = n == 1 ? 0 : (width() - w) * i / (n - 1);
        p.drawText(QRect(x, 0, w, height()), Qt::AlignLeft | Qt::AlignTop, values[i]);
    }
}

void SetTwipsGeometry(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(twips::ToPixel(left), twips::ToPixel(top), std::max(0, twips::ToPixel(width)),
                   std::max(0, twips::ToPixel(height)));
}

Shape::Shape(QWidget* parent, double left, double top, double width, double height, uint32_t borderColor)
    : QWidget(parent), m_left(left), m_top(top), m_width(width), m_height(height), m_color(borderColor)
{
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
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ToQColor(m_color), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0));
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
    setCaption(QStringLiteral("..."));
}

void AutoSizeLabel::setCaption(const QString& text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    QString shown = text;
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
    page->setGeometry(rect());
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Button);
    m_pages.push_back(page);
    m_bar->addTab(caption);
    m_bar->raise();
    showPage(m_bar->currentIndex());
    return page;
}

void TabControl::resizeEvent(QResizeEvent*)
{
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
