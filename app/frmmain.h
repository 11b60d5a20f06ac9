#pragma once
// The main window: the map picture on the left and the property panel with
// the "Display" and "Search" tabs on the right.
#include "toolkit/controls.h"
#include "app/layout.h"
#include "toolkit/loadqueue.h"
#include "data/mapdata.h"
#include "toolkit/picturebox.h"
#include "search/searchpanel.h"
#include "view/viewstate.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <array>
#include <functional>

class frmMain : public QWidget {
    Q_OBJECT
public:
    frmMain(MapData& data, LoadQueue& loads, std::function<void()> onUnload, QWidget* parent = nullptr);
    ~frmMain() override;

    // View state: twips per map unit, and map units added before scaling.
    ViewState view;

    // Controls, named as the program's logic knows them.
    PictureBox* picMap;
    AutoSizeLabel* lblDisplayOver;
    Shape* shpOver;
    AutoSizeLabel* lblDisplaySelect;
    Shape* shpSelect;
    TabControl* ssTabProperty;
    std::array<QGroupBox*, 2> frmMapDisplaySetting;
    std::array<QRadioButton*, 3> optStarDisplay;
    PictureBox* picSecurityColorLegend;
    QLabel* lblSecurityColorLegend;
    std::array<QRadioButton*, 3> optJumpDisplay;
    std::array<QCheckBox*, 3> chkJumpTypeDisplay;
    QWidget* picJumpColorLegend;
    std::array<LineControl*, 3> lnJumpColorLegend;
    QGroupBox* frmSrchOption;
    std::array<QRadioButton*, 3> optSearchFilter;
    QLineEdit* txtFilter;
    QPushButton* cmdSearch;
    SearchListView* lvSearch;
    SearchPanel* search;
    QMenu* popMnuSystem;
    QAction* popMnuSystemSelect;
    QAction* popMnuSystemAddWp;
    QString popMnuSystemTag;

    // Clears the map, projects every system, draws the jumps unless skipped,
    // draws the stars and puts the selection marker back on the selected star.
    void RedrawMap(bool skipJumps);
    // Rewrites both information panels from the selected and hovered systems.
    void UpdateInfoPanels();

    // The outer size in twips, as the resize handler reads it.
    QSizeF outerSizeTwips() const;

    // Makes a system the selection: marker, panels and, under a limited jump
    // scope, the jumps of its region or constellation when its constellation
    // differs from the previous selection's. Does not redraw.
    void SelectSystem(int32_t index);
    // Opens the system menu for a system; returns when it has closed.
    void ShowSystemMenu(int32_t index);

    // Pointer anchor (twips) of the last press or pan step, and whether a
    // right-button release may open the system menu.
    float anchorX = 0;
    int32_t anchorY = 0;
    bool menuArmed = false;

    // The map's handlers, as the input adapter calls them (positions in twips).
    void picMap_MouseDown(int button, int shift, float x, float y);
    void picMap_MouseMove(int button, int shift, float x, float y);
    void picMap_MouseUp(int button, int shift, float x, float y);
    void picMap_DblClick();
    void picMap_KeyDown(int keyCode, int shift);
    void panel_MouseDown(AutoSizeLabel* panel, int button, float x, float y);
    void panel_MouseMove(AutoSizeLabel* panel, int button, float x, float y);

    // How the system menu pops up; tests replace it to choose an item.
    std::function<void(QMenu*)> popupMenu;

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void createControls();
    void Form_Load();
    void Form_Resize();
    void DrawLegends();
    void connectHandlers();
    void HoverStep(float x, float y);
    void optJumpDisplay_Click(int index);
    // Runs a jump reload through the load queue; one that has to wait for a
    // running load redraws after it, since its requester's redraw came first.
    void requestJumps(std::function<void()> load, bool redraw);

    MapData& m_data;
    LoadQueue& m_loads;
    // The outer size the controls were last laid out for.
    QSize m_laidOutFor;
    std::function<void()> m_onUnload;
};
