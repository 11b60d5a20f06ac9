#pragma once
// Finding on the map: the find box (Ctrl+F or "Find…") with its candidates,
// count and marks while it is open, and "Mark search results", which marks
// the Search tab's current rows. Choosing a system selects and centres it;
// choosing a constellation or region fits the view to its systems and
// selects the first of them.
#include "data/mapdata.h"
#include "interact/findbox.h"
#include "interact/mappanel.h"
#include "interact/viewpanel.h"
#include "search/findindex.h"
#include "search/searchlist.h"

#include <QCheckBox>
#include <QObject>
#include <QPushButton>
#include <QString>

#include <cstdint>
#include <vector>

// A candidate's row in the drop-down: its name, kind and region, e.g.
// "Åsgard (System, Norden)"; a region's row has no region after its kind.
QString FindRowText(const FindCandidate& candidate, const std::vector<SolarSystem>& systems);
// The count line under the candidates: "<n> systems", or "No match" when the
// text finds nothing at all; empty for an empty text.
QString FindCountText(const FindResult& result, bool emptyText);

class FindPanel : public QObject {
    Q_OBJECT
public:
    // `window` holds the Ctrl+F shortcut; the button and the check box come
    // from the View frame. The check box starts cleared.
    FindPanel(MapData& data, MapPanel& map, ViewPanel& view, QWidget* window, QPushButton* cmdFind,
              QCheckBox* chkMarkSearch, const SearchListModel& searchList, QObject* parent = nullptr);

    // Opens the find box; the index is built at the first opening for a map.
    void OpenFind();
    // What a keystroke in the box does: candidates, count and marks anew.
    void FindText(const QString& text);
    // Chooses the candidate on a row of the drop-down and closes the box.
    void Choose(int row);
    // A new map was loaded: the next opening builds the index again.
    void ForgetIndex() { m_indexBuilt = false; }

    FindBox& box() const { return *m_box; }
    const FindResult& result() const { return m_result; }
    // The systems of the Search tab's rows while "Mark search results" is ticked.
    const std::vector<int32_t>& searchMarks() const { return m_searchMarks; }

private:
    void updateSearchMarks();

    MapData& m_data;
    MapPanel& m_map;
    ViewPanel& m_view;
    QCheckBox* m_chkMarkSearch;
    const SearchListModel& m_searchList;
    FindBox* m_box; // owned by the map picture
    FindIndex m_index;
    bool m_indexBuilt = false;
    FindResult m_result;
    std::vector<int32_t> m_searchMarks;
};
