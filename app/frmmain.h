#pragma once
// The main window: the map picture on the left and the property panel with
// the "Display" and "Search" tabs on the right.
#include "controls.h"
#include "layout.h"
#include "loadqueue.h"
#include "mapdata.h"
#include "picturebox.h"
#include "viewstate.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QWidget>

#include <array>
#include <functional>

class frmMain : public QWidget {
    Q_OBJECT
public:
    frmMain(MapData& data, std::function<void()> onUnload, QWidget* parent = nullptr);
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
    QTreeView* lvSearch;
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

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void createControls();
    void Form_Load();
    void Form_Resize();
    void DrawLegends();

    MapData& m_data;
    std::function<void()> m_onUnload;
};
