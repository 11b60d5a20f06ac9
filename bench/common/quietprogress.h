#pragma once
// Loading without a window: every report is dropped; the screen is a fixed size.
#include "data/loadprogress.h"

class QuietProgress final : public LoadProgress {
public:
    explicit QuietProgress(QSizeF screenTwips) : m_screen(screenTwips) {}

    void setVisible(bool) override {}
    void setLabel(const QString&) override {}
    void setValue(int32_t) override {}
    void setMax(int32_t) override {}
    void yield() override {}
    void setBusy(bool) override {}
    QSizeF screenTwips() const override { return m_screen; }

private:
    QSizeF m_screen;
};
