#pragma once
// The borderless loading window: a 512 x 256 picture, one line of text and a
// progress bar, centred on the screen while the map loads.
#include "data/loadprogress.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <functional>

class frmLoading : public QWidget, public LoadProgress {
    Q_OBJECT
public:
    explicit frmLoading(QWidget* parent = nullptr);

    QLabel* lblSpash;
    QProgressBar* pbSplash;

    // Hides the window and puts its controls back to their design settings,
    // as a window that is used again after being unloaded.
    void Unload();

    // LoadProgress
    void setProgressVisible(bool visible) override;
    void setLabel(const QString& text) override;
    void setValue(int32_t value) override;
    void setMax(int32_t max) override;
    void yield() override;
    void setBusy(bool busy) override;

    // Runs after every yield; a load is abandoned by throwing from it (the
    // program uses it to end at once when the main window closes mid-load).
    void setAfterYield(std::function<void()> check) { m_afterYield = std::move(check); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void centreOnScreen();
    // Paints the window now that it shows (waiting briefly for the window system).
    void paintNow();
    QPixmap m_picture;
    std::function<void()> m_afterYield;
};
