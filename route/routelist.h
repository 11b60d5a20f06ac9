#pragma once
// The route's list on the Route tab: one report row per system of the route,
// in route order, with the columns "#", "System", "Security", "Constellation"
// and "Region". A route can run to many thousands of rows, so the list is a
// view over a model that makes each cell's text when it is shown: setting a
// route costs one copy of its system indices, whatever its length.
#include "data/mapdata.h"

#include <QAbstractTableModel>
#include <QTreeView>

#include <cstdint>
#include <vector>

class RouteListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // `systems` must outlive the model (or the next call).
    void setRoute(const std::vector<SolarSystem>* systems, const std::vector<int32_t>& route);
    // A cell's text as the list shows it.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const std::vector<SolarSystem>* m_systems = nullptr;
    std::vector<int32_t> m_route;
};

class RouteListView : public QTreeView {
    Q_OBJECT
public:
    explicit RouteListView(QWidget* parent = nullptr);

    // Replaces every row: the route's systems, indices into `systems`.
    void setRoute(const std::vector<SolarSystem>& systems, const std::vector<int32_t>& route);
    int rowCount() const { return m_model.rowCount(); }
    // The text of a cell, for reading the list as it shows.
    QString text(int row, int column) const { return m_model.text(row, column); }
    QString headerText(int column) const;
    // The row of the selected item, or -1 when no row is selected.
    int selectedRow() const;
    // Makes a row current and selected.
    void setCurrentRow(int row);
    // A row's rectangle in the viewport.
    QRect rowRect(int row) const;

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

    RouteListModel m_model;
};
