#pragma once
// The main window: the map picture on the left and the property panel on the right.
#include "mapdata.h"

#include <QWidget>

#include <functional>

class frmMain : public QWidget {
    Q_OBJECT
public:
    frmMain(MapData& data, std::function<void()> onUnload, QWidget* parent = nullptr);

    // View state: twips per map unit, and map units added before scaling.
    double zoom = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();

    MapData& m_data;
    std::function<void()> m_onUnload;
};
