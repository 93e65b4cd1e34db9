// The timer control: not shown; it ticks every interval while enabled,
// under the timer rule of panel.h (see Core::runDue).
#pragma once

#include "panel/control_base.h"

class QTimer;

namespace panel {

class TimerControl : public PanelControl {
public:
    void configure(const ControlDef &def) override;
    QLayout *cell() override { return nullptr; }
    int setAttribute(int attribute, const Value &v) override;
    int getAttribute(int attribute, Value &v) const override;
    void OnDestroy() override;

    bool enabled() const { return enabled_; }
    double interval() const { return interval_; }

protected:
    QWidget *createWidget(QWidget *parent) override;

private:
    void restart();
    QTimer *timer_ = nullptr;
    double interval_ = 1.0;
    bool enabled_ = true;
};

} // namespace panel
