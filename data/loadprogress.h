#pragma once
// What a load needs from the loading window and the application while it
// reads rows: the window's label, bar and visibility, yielding to the event
// loop and the busy pointer. The loading window implements it; tests record
// what a load reported.
#include <QString>

#include <cstdint>

class LoadProgress {
public:
    virtual ~LoadProgress() = default;

    // Shows or hides the loading window. Named apart from QWidget::setVisible,
    // which the loading window also has.
    virtual void setProgressVisible(bool visible) = 0;
    virtual void setLabel(const QString& text) = 0;
    virtual void setValue(int32_t value) = 0;
    virtual void setMax(int32_t max) = 0;

    // Label, then the bar back to 0, then the new maximum.
    void SetupDisplay(const QString& sLabel, int32_t lMaxValue)
    {
        setLabel(sLabel);
        setValue(0);
        setMax(lMaxValue);
    }
    void UpdateDisplay(int32_t lValue) { setValue(lValue); }

    // Lets pending events run.
    virtual void yield() = 0;
    // Hourglass while true, default pointer when false.
    virtual void setBusy(bool busy) = 0;
};

// The rhythm every load reads its rows in: once every 251 rows it reports the
// row's position and lets pending events run, so the load spends its time on
// the rows and the windows stay alive.
class LoadRhythm {
public:
    explicit LoadRhythm(LoadProgress& progress) : m_progress(progress) {}

    // Call once per row, before reading it, with its 0-based position.
    void row(int32_t position)
    {
        if (++m_counter > 250) {
            m_progress.UpdateDisplay(position);
            m_progress.yield();
            m_counter = 0;
        }
    }

private:
    LoadProgress& m_progress;
    int m_counter = 0;
};
