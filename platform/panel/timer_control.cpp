/*
 * Implements the timer control as a hidden widget with a QTimer. Each timeout marks a tick for
 * this control's panel handle and id in core().pendingTicks and asks the core to run what is due.
 * configure creates the timer, so restart does nothing before it. restart, OnDestroy and the two
 * settable attributes drop any tick still pending, so a tick from an old setting never runs.
 * Attributes of appearance are refused. Every other attribute goes to PanelControl.
 */
#include "panel/timer_control.h"

#include <QTimer>
#include <QWidget>
#include <cmath>

namespace panel {
namespace {

// Attributes of how a control looks, which a timer that is never shown has not.
bool shown(int attribute) {
    return attribute == ATTR_DIMMED || attribute == ATTR_VISIBLE || attribute == ATTR_LABEL_TEXT ||
           attribute == ATTR_TEXT_COLOR;
}

} // namespace

QWidget *TimerControl::createWidget(QWidget *parent) {
    auto *w = new QWidget(parent);
    // Hidden, so the widget takes no room and never shows.
    w->hide();
    return w;
}

void TimerControl::configure(const ControlDef &def) {
    PanelControl::configure(def);
    visible_ = false;
    interval_ = def.number("interval", 1.0);
    // Only a value of exactly 1 enables the timer here; setAttribute takes any non-zero value.
    enabled_ = def.integer("enabled", 1) == 1;
    // The widget is the QTimer's parent and deletes it with itself.
    timer_ = new QTimer(widget());
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, [this] {
        // Due: the tick waits for the loop's rule (merged with one already waiting).
        core().pendingTicks[{panelHandle(), GetDlgCtrlID()}] = true;
        core().runDue();
    });
    restart();
}

void TimerControl::restart() {
    if (!timer_)
        return;
    timer_->stop();
    // A tick marked under the old settings would otherwise run after the change.
    core().pendingTicks.erase({panelHandle(), GetDlgCtrlID()});
    if (!enabled_)
        return;
    // 0 or less: the shortest period there is, never a spin.
    double ms = std::isfinite(interval_) ? interval_ * 1000.0 : 1.0;
    timer_->start(int(std::clamp(ms, 1.0, 2147483647.0)));
}

void TimerControl::OnDestroy() {
    PanelControl::OnDestroy();
    if (timer_)
        timer_->stop();
    core().pendingTicks.erase({panelHandle(), GetDlgCtrlID()});
}

int TimerControl::setAttribute(int attribute, const Value &v) {
    switch (attribute) {
    case ATTR_INTERVAL:
        // A non-finite interval is refused and the previous interval stays.
        if (!std::isfinite(v.d))
            return UIE_BAD_ATTRIBUTE_VALUE;
        interval_ = v.d;
        restart();
        return 0;
    case ATTR_ENABLED:
        // Any non-zero value enables the timer.
        enabled_ = v.i != 0;
        restart();
        return 0;
    default:
        return shown(attribute) ? UIE_BAD_ATTRIBUTE : PanelControl::setAttribute(attribute, v);
    }
}

int TimerControl::getAttribute(int attribute, Value &v) const {
    switch (attribute) {
    case ATTR_INTERVAL:
        v = Value::ofDouble(interval_);
        return 0;
    case ATTR_ENABLED:
        v = Value::ofInt(enabled_);
        return 0;
    default:
        return shown(attribute) ? UIE_BAD_ATTRIBUTE : PanelControl::getAttribute(attribute, v);
    }
}

} // namespace panel
