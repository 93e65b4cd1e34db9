// The firmware dialogs' prompts for the program mode and the bank count.
#include "WindowsFixture.h"
#include "windows/GetBanksDialog.h"
#include "windows/GetModeDialog.h"

using namespace qivtest;

namespace {

class PromptsTest : public WindowsTest {};

TEST_F(PromptsTest, ModePromptReturnsTheNumberTypedAndZeroForAnythingElse) {
    struct Case {
        const char *typed; // null: leave the field as it opens
        int button;
        int result;
    };
    for (const Case &c : {Case{nullptr, ui::IDOK, 10}, Case{"40", ui::IDOK, 40}, Case{"", ui::IDOK, 0},
                          Case{"abc", ui::IDOK, 0}, Case{"62", ui::IDCANCEL, 0}}) {
        SCOPED_TRACE(c.typed ? c.typed : "(as it opens)");
        CGetModeDialog prompt;
        script_.onModal([&](ui::Dialog &d) {
            EXPECT_EQ(d.GetWindowText(), "Program mode type required!");
            EXPECT_EQ(ui::test::text(d, 2073), "10");
            if (c.typed)
                ui::test::setText(d, 2073, c.typed);
            ui::test::click(d, c.button);
        });
        EXPECT_EQ(prompt.DoModal(), c.result);
    }
}

// Escape and the title bar's close button cancel the prompt as its Cancel
// button does: no mode, so the transfer is abandoned.
TEST_F(PromptsTest, ModePromptLeftWithoutOkGivesNoMode) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "Escape" : "close button");
        CGetModeDialog prompt;
        script_.onModal([&](ui::Dialog &d) {
            ui::test::setText(d, 2073, "40");
            if (way == 0)
                ui::test::pressKey(d, ui::VK_ESCAPE);
            else
                ui::test::closeWindow(d);
        });
        EXPECT_EQ(prompt.DoModal(), 0);
    }
}

TEST_F(PromptsTest, BankPromptKeepsTheCountWithinFourToFifteen) {
    GetBanksDialog prompt;
    prompt.m_Banks = GetBanksDialog::MIN_BANKS;
    script_.answerBox([](const ui::test::BoxRecord &box) {
        EXPECT_EQ(box.text, "Please enter an integer between 4 and 15.");
        return ui::IDOK;
    });
    script_.answerBox([](const ui::test::BoxRecord &box) {
        EXPECT_EQ(box.text, "Please enter an integer.");
        return ui::IDOK;
    });
    script_.onModal([&](ui::Dialog &d) {
        EXPECT_EQ(d.GetWindowText(), "Get Number Of Banks");
        EXPECT_EQ(ui::test::text(d, 2078), "4");
        ui::test::setText(d, 2078, "16");
        ui::test::click(d, ui::IDOK);
        EXPECT_TRUE(d.isModal());
        ui::test::setText(d, 2078, "7x");
        ui::test::click(d, ui::IDOK);
        EXPECT_TRUE(d.isModal());
        ui::test::click(d, ui::IDCANCEL);
    });
    EXPECT_EQ(prompt.DoModal(), ui::IDCANCEL);
    EXPECT_EQ(prompt.m_Banks, 4);

    script_.onModal([&](ui::Dialog &d) {
        ui::test::setText(d, 2078, "15");
        EXPECT_TRUE(ui::test::grab(d, picturePath("banks-prompt")));
        ui::test::click(d, ui::IDOK);
    });
    EXPECT_EQ(prompt.DoModal(), ui::IDOK);
    EXPECT_EQ(prompt.m_Banks, 15);

    // The mode prompt's picture, for a person to look at: written whole, and
    // the prompt still gives no mode when cancelled afterwards.
    CGetModeDialog mode;
    std::string picture = picturePath("mode-prompt");
    std::filesystem::remove(picture);
    script_.onModal([&](ui::Dialog &d) {
        EXPECT_TRUE(ui::test::grab(d, picture));
        ui::test::click(d, ui::IDCANCEL);
    });
    EXPECT_EQ(mode.DoModal(), 0);
    ASSERT_TRUE(std::filesystem::exists(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 0u);
}

} // namespace
