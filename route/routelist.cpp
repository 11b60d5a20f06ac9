#include "route/routelist.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

RouteListView::RouteListView(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(5);
    setHeaderLabels({QStringLiteral("#"), QStringLiteral("System"), QStringLiteral("Security"),
                     QStringLiteral("Constellation"), QStringLiteral("Region")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The order is the route's: the header does not sort.
    setSortingEnabled(false);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(false);
    // The number column only needs room for a few digits.
    header()->resizeSection(0, 30);
    header()->resizeSection(1, 75);
    header()->resizeSection(2, 55);
}

void RouteListView::setRows(const std::vector<RouteRow>& rows)
{
    clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const RouteRow& r : rows) {
        items.push_back(new QTreeWidgetItem(QStringList{
            QString::fromStdString(r.number), QString::fromStdString(r.name), QString::fromStdString(r.security),
            QString::fromStdString(r.constellation), QString::fromStdString(r.region)}));
    }
    addTopLevelItems(items);
}

QString RouteListView::text(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

int RouteListView::selectedRow() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : indexOfTopLevelItem(items.front());
}

int RouteListView::rowAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

void RouteListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTreeWidget::mouseDoubleClickEvent(e);
    emit dblClick(rowAt(e->position().toPoint()));
}

void RouteListView::mouseReleaseEvent(QMouseEvent* e)
{
    QTreeWidget::mouseReleaseEvent(e);
    emit mouseUp(e->button(), rowAt(e->position().toPoint()));
}

void RouteListView::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Copy)) {
        e->accept();
        emit copyRequested();
        return;
    }
    QTreeWidget::keyPressEvent(e);
}
