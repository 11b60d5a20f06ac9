#pragma once
// The Search tab of the main window: three options choosing which name to
// search (system, constellation, region), the filter text, the Search button
// and the result list. The main window creates the controls and hands them
// over; the panel wires their handlers and runs the searches.
#include "toolkit/loadrunner.h"
#include "data/mapdata.h"
#include "search/searchlist.h"

#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cstdint>
#include <functional>

struct SearchControls {
    // Search in system names (0), constellation names (1) or region names (2).
    std::array<QRadioButton*, 3> optSearchFilter{};
    QLineEdit* txtFilter = nullptr;
    QPushButton* cmdSearch = nullptr;
    SearchListView* lvSearch = nullptr;
};

class SearchPanel : public QObject {
    Q_OBJECT
public:
    // selectSystem and showSystemMenu receive the index of a system in
    // data.SolarSystems(): the first when a result is double-clicked, the
    // second when the right mouse button is released over the list.
    SearchPanel(MapData& data, LoadRunner& loads, SearchControls controls, std::function<void(int32_t)> selectSystem,
                std::function<void(int32_t)> showSystemMenu, QObject* parent = nullptr);

    // Runs the search the controls describe and fills the list, now. Errors
    // reach the caller, with the pointer, the list and the loading window put
    // back first.
    void RunSearch();
    // What the Search button and Enter do: RunSearch through the load runner,
    // so it waits for a running load; a failed search shows its message.
    void RequestSearch();

    const SearchControls& controls() const { return m_c; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(Recordset& rs);
    void runFromQueue();
    void txtFilter_GotFocus();
    void lvSearch_ColumnClick(int column);
    void lvSearch_DblClick();
    void lvSearch_MouseUp(Qt::MouseButton button);
    // The catalogue index of the selected row's system; false when no row is
    // selected or its key is not in the catalogue.
    bool selectedSystem(int32_t& index) const;

    MapData& m_data;
    LoadRunner& m_loads;
    SearchControls m_c;
    std::function<void(int32_t)> m_selectSystem;
    std::function<void(int32_t)> m_showSystemMenu;
};
