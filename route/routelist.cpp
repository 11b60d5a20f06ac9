/*
 * Backs the Route tab's list with a table model that holds the route's system indices and a
 * pointer to the catalogue, and makes each cell's text on request. The view uses full-row single
 * selection with no editing or sorting. It turns double clicks, button releases and Ctrl+C into
 * signals that carry a row number, leaving their meaning to whoever connects them.
 */
#include "route/routelist.h"

#include "toolkit/convert.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <array>

void RouteListModel::setRoute(const std::vector<SolarSystem>* systems, const std::vector<int32_t>& route)
{
    // The reset tells attached views to drop every row and ask again for counts and cells, so the
    // pointer and the list change between the two calls.
    beginResetModel();
    m_systems = systems;
    m_route = route;
    endResetModel();
}

int RouteListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a child level; returning 0 there keeps the model a flat table.
    return parent.isValid() ? 0 : int(m_route.size());
}

int RouteListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QString RouteListModel::text(int row, int column) const
{
    // A row outside the route, or no catalogue yet, gives empty text rather than an out-of-range
    // read.
    if (!m_systems || row < 0 || size_t(row) >= m_route.size())
        return {};
    const SolarSystem& s = (*m_systems)[size_t(m_route[size_t(row)])];
    switch (column) {
    case 0:
        // The number column is one-based: row 0 shows 1.
        return QString::fromStdString(conv::IntToText(int64_t(row) + 1));
    case 1:
        return QString::fromStdString(s.name);
    case 2:
        return QString::fromStdString(conv::DoubleToText(s.security));
    case 3:
        return QString::fromStdString(s.constellationName);
    case 4:
        return QString::fromStdString(s.regionName);
    default:
        return {};
    }
}

QVariant RouteListModel::data(const QModelIndex& index, int role) const
{
    // Only display text is given; for any other role an empty value lets the view use its
    // defaults.
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return text(index.row(), index.column());
}

QVariant RouteListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const std::array<const char*, 5> captions{"#", "System", "Security", "Constellation", "Region"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 5)
        return {};
    return QString::fromLatin1(captions[size_t(section)]);
}

RouteListView::RouteListView(QWidget* parent) : QTreeView(parent), m_model(this)
{
    setModel(&m_model);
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

void RouteListView::setRoute(const std::vector<SolarSystem>& systems, const std::vector<int32_t>& route)
{
    m_model.setRoute(&systems, route);
}

QString RouteListView::headerText(int column) const
{
    return m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

int RouteListView::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void RouteListView::setCurrentRow(int row)
{
    setCurrentIndex(m_model.index(row, 0));
}

QRect RouteListView::rowRect(int row) const { return visualRect(m_model.index(row, 0)); }

int RouteListView::rowAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

void RouteListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The base handler runs first, so the selection has moved before the signal goes out.
    QTreeView::mouseDoubleClickEvent(e);
    emit dblClick(rowAt(e->position().toPoint()));
}

void RouteListView::mouseReleaseEvent(QMouseEvent* e)
{
    QTreeView::mouseReleaseEvent(e);
    emit mouseUp(e->button(), rowAt(e->position().toPoint()));
}

void RouteListView::keyPressEvent(QKeyEvent* e)
{
    // Taken before the base handler, which would otherwise copy only the current cell's text.
    if (e->matches(QKeySequence::Copy)) {
        e->accept();
        emit copyRequested();
        return;
    }
    QTreeView::keyPressEvent(e);
}
