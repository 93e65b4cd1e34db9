/*
 * Checks that usb::enumerate lists only the socket and character-device nodes of the device
 * folder, sorted with embedded numbers compared by value, and that a missing folder yields no
 * devices while the default folder returns once QIV_USB_DIR is unset.
 */
#include "usb/device.h"
#include "usb_fixture.h"

#include <fstream>

namespace {

using EnumerateTest = UsbFolderTest;

TEST_F(EnumerateTest, ListsSocketsAndCharacterDevicesInNaturalOrder) {
    // Served out of order, so the expected order can only come from the listing's own sort.
    for (const char *name : {"qiv10", "qiv2", "qiv1"})
        serve(name);
    // A link to a character device counts; files beside the nodes do not.
    std::filesystem::create_symlink("/dev/null", node("qiv3"));
    std::ofstream(node("qiv1.version")) << "V3.01.0";
    std::ofstream(node("qiv1.lock"));
    // A directory and a dangling link are nodes of neither kind, so both are left out.
    std::filesystem::create_directory(node("qiv4"));
    std::filesystem::create_symlink(node("missing"), node("qiv5"));

    // qiv10 comes after qiv3 because the digits compare as numbers, not character by character.
    std::vector<std::string> expected = {node("qiv1"), node("qiv2"), node("qiv3"), node("qiv10")};
    EXPECT_EQ(usb::enumerate(), expected);
    EXPECT_EQ(usb::enumerate("{6e2a9c14-3b7f-4d21-8e5a-c0f47b19d362}"), expected);
    EXPECT_TRUE(usb::enumerate("{00000000-0000-0000-0000-000000000000}").empty());
}

TEST_F(EnumerateTest, MissingFolderHasNoDevices) {
    setenv("QIV_USB_DIR", node("absent").c_str(), 1);
    EXPECT_TRUE(usb::enumerate().empty());
    unsetenv("QIV_USB_DIR");
    // With QIV_USB_DIR unset, the folder falls back to its fixed default.
    EXPECT_EQ(usb::deviceFolder(), "/run/qiv/usb");
}

} // namespace
