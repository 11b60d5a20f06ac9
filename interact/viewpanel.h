#pragma once
// The "View" frame of the Display tab and the wheel on the map: fitting the
// whole map into the picture, centring on the selection (once, or after every
// selection while "Follow selection" is ticked), system names beside their
// stars while "Names" is ticked, saving the picture as PNG, and zooming about
// the pointer with the wheel. The main window creates the controls and hands
// them over; the panel wires their handlers and works on the map panel's view.
#include "data/mapdata.h"
#include "interact/mappanel.h"
#include "interact/wheelzoom.h"
#include "view/names.h"

#include <QCheckBox>
#include <QObject>
#include <QPushButton>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>

struct ViewControls {
    QPushButton* cmdFitMap = nullptr;
    QPushButton* cmdCentreSelection = nullptr;
    QCheckBox* chkFollowSelection = nullptr;
    QCheckBox* chkNames = nullptr;
    QPushButton* cmdSavePicture = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdOpenMap = nullptr;
    QCheckBox* chkMarkSearch = nullptr;
    QCheckBox* chkHighContrast = nullptr;
    QCheckBox* chkDensity = nullptr;
};

// What the brightness of the map means while "Density" is ticked.
inline const QString DensityToolTip = QStringLiteral(
    "Brightness shows how many stars share a pixel: one star has its own colour, "
    "more blend towards white, 64 or more are white");

class ViewPanel : public QObject {
    Q_OBJECT
public:
    // Both check boxes start cleared, so the map looks and behaves as without
    // the panel until the user asks for more.
    ViewPanel(MapData& data, MapPanel& map, ViewControls controls, QObject* parent = nullptr);

    // Sets the zoom and offsets so that every system is on the picture, and redraws.
    void FitMap();
    // The same for the listed systems (catalogue indices) alone; none leaves the view.
    void FitSystems(std::span<const int32_t> indices);
    // Puts a system in the middle of the picture, keeping the zoom, and redraws.
    void CentreOn(int32_t index);
    // Asks where to save and saves the picture there with the rings on it; a
    // failed write is shown in a message box and changes nothing.
    void SavePictureAs();
    // One wheel turn over the map (angle units, position in twips): whole
    // notches zoom about the pointer and redraw the map.
    void picMap_Wheel(int angleDelta, float x, float y);
    // Zooms by whole wheel notches (positive in) about the middle of the
    // picture, with the wheel's step and limits, and redraws (the zoom keys).
    void ZoomAtCentre(int notches);

    // The route on the map: the names keep clear of its line and put its
    // waypoints first. None while unset.
    struct RouteOnMap {
        std::span<const int32_t> systems, waypoints;
    };
    std::function<RouteOnMap()> routeOnMap;

    // Asks for the file to save the picture to; an empty text cancels. Tests
    // replace it to answer without a dialog.
    std::function<QString()> chooseFile;

    const ViewControls& controls() const { return m_c; }
    // Another map was opened: what the names kept of the old catalogue goes.
    void ForgetMap() { m_names.ForgetCatalogue(); }

private:
    void connectHandlers();
    // The picture's size in twips, as the redraw projects for it.
    float pictureWidth() const;
    float pictureHeight() const;

    MapData& m_data;
    MapPanel& m_map;
    ViewControls m_c;
    nav::WheelAccumulator m_wheel;
    NameLabels m_names;
    QString m_lastFile; // offered again by the next save dialog
};
