#include "interact/findbox.h"

#include "toolkit/twips.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

FindBox::FindBox(QWidget* picture)
    : QFrame(picture), m_text(new QLineEdit(this)), m_list(new QListWidget(this)), m_count(new QLabel(this))
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // The colours of the window's controls, not the black of the picture
    // under it: every role set, since a palette equal to the application's
    // counts as none set and the picture's would be inherited.
    QPalette own;
    const QPalette app = QApplication::palette();
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            own.setBrush(group, role, app.brush(group, role));
        }
    setPalette(own);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    column->addWidget(m_text);
    column->addWidget(m_list);
    column->addWidget(m_count);
    m_text->setClearButtonEnabled(false);
    m_text->setAccessibleName(QStringLiteral("Find"));
    m_text->setAccessibleDescription(QStringLiteral("Systems, constellations and regions whose name holds the text"));
    m_list->setAccessibleName(QStringLiteral("Found names"));
    // The text keeps the focus: the list is worked from the text's keys and
    // by clicks, so choosing never makes the box lose the focus and close.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setUniformItemSizes(true);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->hide();
    m_count->hide();
    m_text->installEventFilter(this);
    picture->installEventFilter(this);
    connect(m_text, &QLineEdit::textEdited, this, &FindBox::textEdited);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { emit chosen(m_list->row(item)); });
    hide();
}

void FindBox::Open()
{
    if (!m_open) {
        m_open = true;
        m_text->clear();
        setCandidates({}, {});
        place();
        show();
        raise();
    }
    m_text->setFocus(Qt::ShortcutFocusReason);
}

void FindBox::Close()
{
    if (!m_open)
        return;
    m_open = false;
    // The map takes the keys again, unless the focus has already gone elsewhere.
    if (m_text->hasFocus())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    hide();
    emit closed();
}

void FindBox::setCandidates(const QStringList& rows, const QString& count)
{
    m_list->clear();
    m_list->addItems(rows);
    m_list->setVisible(!rows.isEmpty());
    if (!rows.isEmpty())
        m_list->setCurrentRow(0);
    m_count->setText(count);
    m_count->setVisible(!count.isEmpty());
    fitHeight();
}

void FindBox::fitHeight()
{
    // Every row shown, no scrolling: there are at most a dozen.
    const int rows = m_list->count();
    if (rows > 0)
        m_list->setFixedHeight(rows * m_list->sizeHintForRow(0) + 2 * m_list->frameWidth());
    // The sum of the shown parts, worked out here: the layout's own hint
    // would lag behind parts just shown or hidden.
    const QMargins m = layout()->contentsMargins();
    const int gap = layout()->spacing();
    int height = m.top() + m_text->sizeHint().height() + m.bottom();
    if (rows > 0)
        height += gap + m_list->height();
    if (!m_count->text().isEmpty())
        height += gap + m_count->sizeHint().height();
    setFixedHeight(height);
    layout()->activate();
}

void FindBox::place()
{
    // Its full width where the picture has room, else the picture's width less the margins.
    const int margin = twips::ToPixelSize(Margin);
    const int room = parentWidget()->width() - 2 * margin;
    setFixedWidth(std::max(1, std::min(twips::ToPixelSize(Width), room)));
    move(parentWidget()->width() - width() - margin, margin);
}

bool FindBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize && m_open)
            place();
        return false;
    }
    if (watched != m_text)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int rows = m_list->count();
        switch (key->key()) {
        case Qt::Key_Escape:
            Close();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (rows > 0) {
                const int step = key->key() == Qt::Key_Up ? -1 : 1;
                m_list->setCurrentRow(std::clamp(m_list->currentRow() + step, 0, rows - 1));
            }
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (rows > 0 && m_list->currentRow() >= 0)
                emit chosen(m_list->currentRow());
            return true;
        default:
            return false;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        // The text's own context menu takes the focus for a moment; anything
        // else that takes it closes the box.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            Close();
    }
    return false;
}
