#pragma once
// Loading without a window: every report is dropped.
#include "data/loadprogress.h"

class QuietProgress final : public LoadProgress {
public:
    void setProgressVisible(bool) override {}
    void setLabel(const QString&) override {}
    void setValue(int32_t) override {}
    void setMax(int32_t) override {}
    void yield() override {}
    void setBusy(bool) override {}
};
