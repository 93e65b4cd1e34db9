/*
 * Checks the key file format end to end: the exact text written for each value kind, equal values
 * read back, what the registry editor's CR LF and UTF-16LE files yield, and which warning each
 * malformed line gives while its neighbours survive.
 */
#include "registry/registry.h"

#include <gtest/gtest.h>

namespace {

using registry::Type;
using registry::Value;
using Values = std::map<std::string, Value>;

const std::string kHead =
    "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vesk\\QIV_DLL]\n";

TEST(KeyFile, WritesTheExportStyleAndReadsItBack) {
    Values values{
        {"Baud", {Type::DWord, 0x1e, {}}},
        {"IPAddress", {Type::DWord, 0xC0A80164, {}}},
        {"PathName", {Type::String, 0, "C:\\macros\\\"demo\".qiv"}},
        {"Search", {Type::ExpandString, 0, "%PATH%;%HOME%\\bin;%SystemRoot%\\x"}},
        {"", {Type::String, 0, "default"}},
    };
    std::string text = registry::formatKeyFile("SOFTWARE\\Vesk\\QIV_DLL", values);
    // The first line is 16 columns before any byte, and each byte adds three. It therefore breaks
    // after 21 bytes, at 79 columns plus the backslash. Later lines start with two spaces and
    // break after 25 bytes, at 77 columns.
    EXPECT_EQ(text,
              kHead + "@=\"default\"\n"
                      "\"Baud\"=dword:0000001e\n"
                      "\"IPAddress\"=dword:c0a80164\n"
                      "\"PathName\"=\"C:\\\\macros\\\\\\\"demo\\\".qiv\"\n"
                      "\"Search\"=hex(2):25,00,50,00,41,00,54,00,48,00,25,00,3b,00,25,00,48,00,4f,00,4d,\\\n"
                      "  00,45,00,25,00,5c,00,62,00,69,00,6e,00,3b,00,25,00,53,00,79,00,73,00,74,00,\\\n"
                      "  65,00,6d,00,52,00,6f,00,6f,00,74,00,25,00,5c,00,78,00,00,00\n"
                      "\n");
    std::string warnings;
    EXPECT_EQ(registry::parseKeyFile(text, &warnings), values);
    EXPECT_EQ(warnings, "");
}

TEST(KeyFile, TextThatNoQuotedLineCanHoldSurvivesAsBytes) {
    Values values{
        {"Lines", {Type::String, 0, "first\r\nsecond\n"}},
        {"Wide",
         {Type::ExpandString, 0, "\xC3\x84 \xE2\x82\xAC \xF0\x9F\x98\x80"}}, // U+00C4, U+20AC, U+1F600
    };
    std::string text = registry::formatKeyFile("K", values);
    // The line reader would split this text at its LF and drop the CR, so only the byte form keeps
    // it.
    EXPECT_NE(text.find("\"Lines\"=hex(1):"), std::string::npos);
    // U+00C4 gives c4,00 and U+20AC gives ac,20. U+1F600 becomes the surrogate pair D83D DE00,
    // written low byte first as 3d,d8,00,de. Two NUL bytes then end the string.
    EXPECT_NE(text.find("\"Wide\"=hex(2):c4,00,20,00,ac,20,20,00,3d,d8,00,de,00,00\n"), std::string::npos);
    EXPECT_EQ(registry::parseKeyFile(text), values);
}

TEST(KeyFile, ReadsWhatTheRegistryEditorWrites) {
    // CR LF line ends, upper-case digits, a byte list wrapped over lines, a comment.
    std::string crlf =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vesk\\QIV_DLL]\r\n"
        "; saved by hand\r\n"
        "\"RxTimeOut\"=dword:00007530\r\n"
        "\"Dir\"=hex(2):25,00,54,00,4D,00,\\\r\n  50,00,25,00,00,00\r\n"
        "\"Name\"=\"x\"\r\n";
    Values expected{
        {"RxTimeOut", {Type::DWord, 30000, {}}},
        {"Dir", {Type::ExpandString, 0, "%TMP%"}},
        {"Name", {Type::String, 0, "x"}},
    };
    std::string warnings;
    EXPECT_EQ(registry::parseKeyFile(crlf, &warnings), expected);
    EXPECT_EQ(warnings, "");

    // The editor's own files are UTF-16LE with a byte order mark.
    std::string wide = "\xFF\xFE";
    // Every character of crlf is ASCII, so a NUL after each byte turns it into UTF-16LE.
    for (char c : crlf) {
        wide += c;
        wide += '\0';
    }
    // The earlier check left warnings empty, so any warning from the wide parse would show here.
    EXPECT_EQ(registry::parseKeyFile(wide, &warnings), expected);
    EXPECT_EQ(warnings, "");
}

TEST(KeyFile, SkipsAMalformedLineAndKeepsTheOthers) {
    struct Case {
        std::string line;
        std::string warning;
    };
    // Nine digits exceed a DWORD's eight. The lone "4" is a valid byte but leaves an odd count of
    // three. The trailing backslash has no indented line after it, so it stays and fails as a
    // byte.
    const Case cases[] = {
        {"\"Bad\"=dword:123456789", "line 5: malformed dword"},
        {"\"Bad\"=dword:12x4", "line 5: malformed dword"},
        {"\"Bad\"=dword:", "line 5: malformed dword"},
        {"\"Bad=dword:00000001", "line 5: unterminated value name"},
        {"\"Bad\"dword:00000001", "line 5: no '=' after the value name"},
        {"\"Bad\"=\"open", "line 5: malformed string"},
        {"\"Bad\"=\"a\" trailing", "line 5: malformed string"},
        {"\"Bad\"=hex(2):41,00,4", "line 5: malformed string bytes"},
        {"\"Bad\"=hex(2):41,,00", "line 5: malformed string bytes"},
        {"\"Bad\"=hex(2):41,00,\\", "line 5: malformed string bytes"},
        {"\"Bad\"=hex:01,02", "line 5: unsupported value type"},
        {"\"Bad\"=hex(7):41,00,00,00", "line 5: unsupported value type"},
        {"Bad=1", "line 5: not a key or a value"},
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE", "line 5: unterminated key name"},
    };
    for (const Case &c : cases) {
        std::string text = kHead + "\"Before\"=dword:00000001\n" + c.line + "\n\"After\"=\"kept\"\n";
        std::string warnings;
        Values values = registry::parseKeyFile(text, &warnings);
        EXPECT_EQ(values.count("Bad"), 0u) << c.line;
        // operator[] adds an empty value when a name is missing, so a lost Before shows as dword
        // 0.
        EXPECT_EQ(values["Before"].dword, 1u) << c.line;
        EXPECT_EQ(values["After"].text, "kept") << c.line;
        EXPECT_EQ(warnings, c.warning + ", skipped\n") << c.line;
    }
}

TEST(KeyFile, WarnsOfAMissingHeaderButKeepsTheValues) {
    std::string warnings;
    Values values = registry::parseKeyFile("\"Type\"=dword:00000003\n", &warnings);
    EXPECT_EQ(values["Type"].dword, 3u);
    EXPECT_NE(warnings.find("line 1: missing \"Windows Registry Editor Version 5.00\" header"),
              std::string::npos);
}

TEST(KeyFile, NamesDifferingOnlyInCaseAreOneValue) {
    // The later line wins, as on import; the first spelling stays.
    Values values =
        registry::parseKeyFile(kHead + "\"RxTimeOut\"=dword:00000001\n\"RXTIMEOUT\"=dword:00000002\n");
    ASSERT_EQ(values.size(), 1u);
    // std::map lookup is exact, so this finds the first spelling, which the parser kept.
    EXPECT_EQ(values["RxTimeOut"].dword, 2u);
}

} // namespace
