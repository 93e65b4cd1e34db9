/*
 * Checks parsePanelFile, which turns panel text into a ParseResult holding either a parsed file or
 * an error carrying a line number and message. A parsed file keeps its panels in order and looks
 * one up by id with find, returning null for an id it lacks. Each panel holds its controls with
 * their kind, attributes read through number, integer or text with a default, the line they came
 * from, and any items under them. Malformed input leaves file empty and fills error instead.
 */
#include "panel/panel.h"
#include "panel/panel_file.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

TEST(PanelFile, ReadsPanelsControlsAttributesAndItems) {
    ParseResult r =
        parsePanelFile("# comment\n"
                       "panel 5 title=\"Main \\\"A\\\"\"\n"
                       "  numeric 2 row=1 col=0 type=double min=-1.5 max=2e3 value=0 precision=3\n"
                       "  ring 3 type=string value=1 callback=Pick   # trailing comment\n"
                       "    item \"X\" \"x\"\n"
                       "    item \"Y\"\n"
                       "  checklist 4\n"
                       "    item \"a\" 7 checked=1\n"
                       "  button 5 color=0xFFFF00\n"
                       "end\n"
                       "panel 6\n"
                       "end");
    ASSERT_TRUE(r.file) << r.error.line << ": " << r.error.message;
    ASSERT_EQ(r.file->panels.size(), 2u);
    const PanelDef *p = r.file->find(5);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->title, "Main \"A\"");
    ASSERT_EQ(p->controls.size(), 4u);
    EXPECT_EQ(p->controls[0].kind, Kind::Numeric);
    // The type attribute picks the data type: type=double gives VAL_DOUBLE here, and type=string
    // on the ring gives VAL_STRING.
    EXPECT_EQ(dataTypeOf(p->controls[0]), VAL_DOUBLE);
    // max=2e3 is read in exponent form as 2000.0; the 0 is only the fallback when the attribute is
    // absent.
    EXPECT_DOUBLE_EQ(p->controls[0].number("max", 0), 2000.0);
    EXPECT_EQ(p->controls[0].line, 3);
    EXPECT_EQ(p->controls[1].text("callback"), "Pick");
    EXPECT_EQ(dataTypeOf(p->controls[1]), VAL_STRING);
    ASSERT_EQ(p->controls[1].items.size(), 2u);
    // An item's second quoted string is its value; item "Y" has only a label, so its value is left
    // unset.
    EXPECT_EQ(p->controls[1].items[0].value->s, "x");
    EXPECT_FALSE(p->controls[1].items[1].value);
    EXPECT_TRUE(p->controls[2].items[0].checked);
    // color=0xFFFF00 is read as hexadecimal and fits, where 0x1000000 in the malformed cases is
    // refused as a colour.
    EXPECT_EQ(p->controls[3].integer("color", 0), 0xFFFF00);
    EXPECT_TRUE(r.file->find(6));
    EXPECT_FALSE(r.file->find(7));
}

// Each malformed file names the line at fault and what is wrong with it.
TEST(PanelFile, MalformedFilesNameTheirLine) {
    // Each case gives the text, the 1-based line the error must name, and a piece its message must
    // contain.
    struct Case {
        const char *text;
        int line;
        const char *says;
    } cases[] = {
        {"panel 1\n  sldr 2\nend\n", 2, "unknown control kind \"sldr\""},
        {"button 2\n", 1, "outside a panel"},
        {"panel 1\n  button 2\n  button 2\nend\n", 3, "defined twice"},
        {"panel 1\nend\npanel 1\nend\n", 3, "defined twice"},
        {"panel 1\n  button 2\n", 1, "has no end"},
        {"panel 1\npanel 2\nend\n", 2, "no end before"},
        {"end\n", 1, "end without a panel"},
        {"panel 0\nend\n", 1, "from 1 to 32767"},
        {"panel 1\n  button 40000\nend\n", 2, "from 1 to 32767"},
        {"panel 1\n  button 2 label=\"Go\nend\n", 2, "does not end"},
        {"panel 1\n  button 2 label=Go\nend\n", 2, "quoted text"},
        {"panel 1\n  button 2 label=\"a\\q\"\nend\n", 2, "unknown escape"},
        {"panel 1\n  button 2 color=0x1000000\nend\n", 2, "colour"},
        {"panel 1\n  button 2 color=12abc\nend\n", 2, "not a value"},
        {"panel 1\n  button 2 interval=1\nend\n", 2, "no attribute interval"},
        {"panel 1\n  button 2 label=\"a\" label=\"b\"\nend\n", 2, "given twice"},
        {"panel 1\n  button 2 label\nend\n", 2, "name=value"},
        {"panel 1\n  numeric 2 min=5 max=1\nend\n", 2, "min is above max"},
        {"panel 1\n  numeric 2 min=0 max=9 value=10\nend\n", 2, "outside min..max"},
        {"panel 1\n  numeric 2 type=int value=1.5\nend\n", 2, "whole number"},
        {"panel 1\n  numeric 2 type=float\nend\n", 2, "int, double or string"},
        {"panel 1\n  numeric 2 value=99999999999\nend\n", 2, "not a value"},
        {"panel 1\n  ring 2 value=2\n    item \"a\"\nend\n", 2, "not one of its items"},
        {"panel 1\n  ring 2 type=int\n    item \"a\" \"x\"\nend\n", 3, "does not fit"},
        {"panel 1\n  button 2\n    item \"a\"\nend\n", 3, "takes no items"},
        {"panel 1\n  list 2\n    item \"a\" checked=1\nend\n", 3, "no attribute checked"},
        {"panel 1\n  item \"a\"\nend\n", 2, "belongs under"},
        {"panel 1\n  timer 2 enabled=2\nend\n", 2, "0 or 1"},
        {"panel 1 width=3\nend\n", 1, "no attribute width"},
        {"panel 1\nend extra\n", 2, "nothing after"},
        {"panel 1\n  = 3\nend\n", 2, "expected a keyword"},
        {"panel 1\n  button 2 mode=display\nend\n", 2, "commit, value or indicator"},
        {"panel 1\n  numeric 2 type=string value=3\nend\n", 2, "int or double"},
        {"panel 1\n  numeric 2 inc=0\nend\n", 2, "inc must be above 0"},
        {"panel 1\n  numeric 2 type=double inc=-5\nend\n", 2, "inc must be above 0"},
        {"panel 1\n  button 2 color=0x\nend\n", 2, "not a value"},
        {"panel 1\n  button 2 mode=\"value\"\nend\n", 2, "commit, value or indicator"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ParseResult r = parsePanelFile(c.text);
        ASSERT_FALSE(r.file);
        EXPECT_EQ(r.error.line, c.line);
        // Only a substring is matched, so the message may say more around it.
        EXPECT_NE(r.error.message.find(c.says), std::string::npos) << r.error.message;
    }
}

// Whole numbers are decimal (a leading 0 is no octal) or 0x hexadecimal,
// with a sign; a byte-order mark before the first line is no text.
TEST(PanelFile, ReadsNumbersAsTheFormatWritesThem) {
    // The three byte-order-mark bytes come before the first line and are skipped; value=010 reads
    // as 10 and min=-010 as -10, not as octal, max=0x10 as 16, and -0x1F as -31.
    ParseResult r = parsePanelFile("\xEF\xBB\xBFpanel 1\n"
                                   "  numeric 2 value=010 min=-010 max=0x10\n"
                                   "  numeric 3 value=-0x1F min=-100\n"
                                   "end\n");
    ASSERT_TRUE(r.file) << r.error.line << ": " << r.error.message;
    const PanelDef *p = r.file->find(1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->controls[0].integer("value", 0), 10);
    EXPECT_EQ(p->controls[0].integer("min", 0), -10);
    EXPECT_EQ(p->controls[0].integer("max", 0), 16);
    EXPECT_EQ(p->controls[1].integer("value", 0), -31);
}

TEST(PanelFile, RefusesWholeFilesThatAreNotPanelText) {
    // The length 14 keeps the embedded NUL inside the string, so the parser sees it and refuses
    // the text.
    EXPECT_FALSE(parsePanelFile(std::string("panel 1\0\nend\n", 14)).file);
    // One byte over kMaxPanelFileSize is refused even though every byte would otherwise be
    // comment.
    EXPECT_FALSE(parsePanelFile(std::string(kMaxPanelFileSize + 1, '#')).file);
    ParseResult longLine = parsePanelFile("panel 1\n#" + std::string(5000, 'x') + "\nend\n");
    ASSERT_FALSE(longLine.file);
    EXPECT_EQ(longLine.error.line, 2);
}

} // namespace
} // namespace panel
