// The panel driver's window lookup, on which every panel test's fixture
// builds: a handle with no panel behind it fails the test that asked, rather
// than handing out a null window for the fixture to use.
#include "testing/panel/test_driver.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(PanelDriver, AHandleWithoutAPanelFailsTheTestInsteadOfGivingANullWindow) {
    for (int handle : {0, -1, 4711})
        EXPECT_THROW(panel::test::window(handle), std::runtime_error) << "handle " << handle;
}

} // namespace
