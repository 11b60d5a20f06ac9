#pragma once
// The route's list on the Route tab: one report row per system of the route,
// in route order, with the columns "#", "System", "Security", "Constellation"
// and "Region". Routes are short next to the catalogue, so plain items do.
#include "route/routeplan.h"

#include <QTreeWidget>

#include <vector>

class RouteListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit RouteListView(QWidget* parent = nullptr);

    // Replaces every row.
    void setRows(const std::vector<RouteRow>& rows);
    // The text of a cell, for reading the list as it shows.
    QString text(int row, int column) const;
    // The row of the selected item, or -1 when no row is selected.
    int selectedRow() const;

signals:
    // A double click; `row` is the row under the pointer, -1 when none is.
    void dblClick(int row);
    // A mouse button released over the list; `row` as for dblClick.
    void mouseUp(Qt::MouseButton button, int row);
    // Ctrl+C in the list: the route's rows are wanted, not one cell's text.
    void copyRequested();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int rowAt(const QPoint& pos) const;
};
