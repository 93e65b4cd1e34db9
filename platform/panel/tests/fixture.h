// What the layer's tests share: a recording callback bound by the sample
// panel files, the sample folder, and panels discarded after each test.
#pragma once

#include "panel/loop_hooks.h"
#include "panel/panel.h"
#include "panel/panel_files.h"
#include "testing/panel/test_driver.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/sys.h>
#include <vector>

namespace panel::testing {

// One callback call as Record saw it; the defaulted operator== compares all six fields, including
// the callbackData pointer.
struct Event {
    int panel, control, event, data1, data2;
    void *callbackData;
    bool operator==(const Event &) const = default;
};

// A function-local static list shared by every test in the process; SetUp clears it and tests
// clear it mid-test to start a fresh count.
inline std::vector<Event> &events() {
    static std::vector<Event> list;
    return list;
}

// Runs in a callback before it records, when a test sets it.
inline std::function<void(const Event &)> &whenCalled() {
    static std::function<void(const Event &)> f;
    return f;
}

// Registered under both "Record" and "Tick"; callbackData arrives fourth but is stored after d1
// and d2. The event is pushed before the hook runs, so a hook reading events() already finds its
// own entry.
inline int Record(int panel, int control, int event, void *callbackData, int d1, int d2) {
    Event e{panel, control, event, d1, d2, callbackData};
    events().push_back(e);
    if (whenCalled())
        whenCalled()(e);
    return 0;
}

// Filters by control id alone, keeping arrival order, so the same id on two panels mixes both
// panels' events.
inline std::vector<int> eventsOf(int control) {
    std::vector<int> out;
    for (const Event &e : events())
        if (e.control == control)
            out.push_back(e.event);
    return out;
}

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The static initializer adds the sample folder once per process although SetUp runs for
        // every test.
        static bool once = [] {
            addPanelFolder(PANEL_TEST_DATA);
            return true;
        }();
        (void)once;
        RegisterCtrlCallback("Record", Record);
        RegisterCtrlCallback("Tick", Record);
        events().clear();
        whenCalled() = nullptr;
        // Virtual sleep and the frozen tick are reset in TearDown so one test's clock settings
        // never reach the next.
        sys::test::setVirtualSleep(true);
    }
    void TearDown() override {
        // Only handles that load kept are discarded; panels from a direct LoadPanel are not, and a
        // panel the test already discarded is discarded again with its result ignored.
        for (int h : loaded)
            DiscardPanel(h);
        whenCalled() = nullptr;
        sys::test::setVirtualSleep(false);
        sys::test::freezeTick(false);
        ui::test::pump();
    }
    // A failed load is reported with LastPanelError but its handle is still returned, so the test
    // goes on; only positive handles are kept.
    int load(const char *file, int id) {
        int h = LoadPanel(0, file, id);
        EXPECT_GT(h, 0) << LastPanelError();
        if (h > 0)
            loaded.push_back(h);
        return h;
    }
    std::vector<int> loaded;
    panel::test::Script script;
};

} // namespace panel::testing
