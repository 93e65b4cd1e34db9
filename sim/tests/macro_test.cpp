// Macro memory and the binary file store, as the macro IDE uses them.
#include "client.h"
#include "sim/simulator.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

// Each test gets its own simulator of the v8.4 profile on a pseudo-terminal whose path is kept in
// tty, so the client can open it in SetUp and open the same line again later.
struct MacroTest : ::testing::Test {
    sim::Simulator sim{"v8.4"};
    std::string tty = sim.servePty();
    Client c;
    void SetUp() override { ASSERT_TRUE(c.openPty(tty)); }
    // Sends a line and returns what Client::reply collects; used for every reply that ends with a
    // ':' status line.
    std::string ask(const std::string &line) {
        c.send(line);
        return c.reply();
    }
    // For replies of one line that does not begin with ':' (byte counts).
    std::string askOne(const std::string &line) {
        c.send(line);
        return c.line();
    }
};

TEST_F(MacroTest, CreateLoadWithByteCountsListAndDelete) {
    EXPECT_EQ(ask("MLOAD abc 2 1200 3\rMEND\r"), ":A\n");
    std::string dir = ask("MDIR *\r");
    // The directory entry is checked in pieces: its number, upper-cased name and size, then a tail
    // ending with the 2 and 3 given to MLOAD, and the memory summary line.
    EXPECT_NE(dir.find("\n3 ABC 1200 "), std::string::npos) << dir;
    EXPECT_NE(dir.find(" R 0 0 2 3\n"), std::string::npos) << dir;
    EXPECT_NE(dir.find("\nMemory used "), std::string::npos) << dir;
    EXPECT_EQ(dir.substr(dir.size() - 3), ":A\n");

    c.send("NLOAD ABC\r");
    // drain returns whatever arrives within the wait given; nothing here means NLOAD opened the
    // load silently.
    EXPECT_TRUE(c.drain(50).empty()); // no reply to NLOAD itself
    // Each source line is answered by its byte count, CR included.
    EXPECT_EQ(askOne("10 PRINT 1\r"), "11\n");
    // Example: "GOTO 10" is 7 characters, and its CR makes 8.
    EXPECT_EQ(askOne("GOTO 10\r"), "8\n");
    EXPECT_EQ(ask("MEND\r"), ":A\n");
    // MLIST accepts the name in lower case and returns the stored lines with LF ends in place of
    // their CRs.
    EXPECT_EQ(ask("MLIST abc \r"), "10 PRINT 1\nGOTO 10\n:A\n");

    // A macro's own name, followed by a blank, is a command that runs it.
    EXPECT_EQ(ask("ABC \r"), ":A\n"); // runs it
    EXPECT_EQ(ask("MSTOP ABC \r"), ":A\n");
    EXPECT_EQ(ask("MDELETE ABC \r"), ":A\n");
    // After MDELETE the name is unknown, so it gets -110, the code the refusals expect for names
    // never created.
    EXPECT_EQ(ask("MLIST ABC \r"), ":N -110\n");
}

// A name that begins with a digit is refused with the same code as one that already exists, -109.
TEST_F(MacroTest, Refusals) {
    struct Case {
        const char *line;
        const char *reply;
    };
    const Case cases[] = {
        {"MLOAD HOME 0 1024 0\r", ":N -109\n"}, // exists
        {"MLOAD 9LIVES 0 1024 0\r", ":N -109\n"},
        {"MLOAD BIG 0 9999999 0\r", ":N -104\n"},
        {"MLOAD X 0\r", ":N -3\n"},
        {"MLIST NOPE \r", ":N -110\n"},
        {"NLOAD NOPE\r", ":N -110\n"},
        {"MSTOP NOPE \r", ":N -110\n"},
        {"BUFSIZE NOPE 1 100\r", ":N -110\n"},
    };
    // Every case runs on one connection, so each refusal must leave the port ready for the next
    // line.
    for (const Case &k : cases)
        EXPECT_EQ(ask(k.line), k.reply) << k.line;
}

// Example: "12345678\r" takes 9 of the 10 bytes, and "AB\r" would need 3 more, so it is refused
// with -104 while the load stays open for MEND.
TEST_F(MacroTest, ALoadBeyondTheBufferIsRefusedUntilTheBufferGrows) {
    ASSERT_EQ(ask("MLOAD TINY 0 210 0\rMEND\r"), ":A\n"); // 10 bytes of code room
    c.send("NLOAD TINY\r");
    EXPECT_EQ(askOne("12345678\r"), "9\n");
    EXPECT_EQ(ask("AB\r"), ":N -104\n");
    EXPECT_EQ(ask("MEND\r"), ":A\n");
    // After BUFSIZE the same 12 bytes fit on a second load, both lines answered by their counts.
    EXPECT_EQ(ask("BUFSIZE TINY 1 100\r"), ":A\n");
    c.send("NLOAD TINY\r");
    EXPECT_EQ(askOne("12345678\r"), "9\n");
    EXPECT_EQ(askOne("AB\r"), "3\n");
    EXPECT_EQ(ask("MEND\r"), ":A\n");
}

// One simulator per profile, with macro M made directly in the controller through edit, so only
// IsAvail and BUFSIZE travel on the line; profiles before v8.4 answer 0 and -101.
TEST(MacroVersionTest, BufferResizeFromVersion84) {
    struct Case {
        const char *profile;
        const char *isAvail;
        const char *bufsize;
    };
    for (const Case &k : {Case{"v7.9", ":A 0\n", ":N -101\n"}, Case{"v8.0", ":A 0\n", ":N -101\n"},
                          Case{"v8.4", ":A 1\n", ":A\n"}, Case{"framed", ":A 1\n", ":A\n"}}) {
        sim::Simulator sim{k.profile};
        sim.edit([](sim::Controller &c) { c.macros.create("M", 0, 1024, 0); });
        Client c;
        ASSERT_TRUE(c.openPty(sim.servePty()));
        c.send("IsAvail BUFSIZE\r");
        EXPECT_EQ(c.reply(), k.isAvail) << k.profile;
        c.send("BUFSIZE M 1 2000\r");
        EXPECT_EQ(c.reply(), k.bufsize) << k.profile;
    }
}

// With CR ON every reply line ends CR LF, status and count lines included, while file bytes stored
// by LOAD come back unchanged.
TEST_F(MacroTest, CrOnEndsReplyLinesWithCrLfButLeavesFileDataAlone) {
    EXPECT_EQ(ask("CR ON\r"), ":A\r\n");
    EXPECT_EQ(ask("VER\r"), "OXU Interface V8.40\r\n:A\r\n");
    EXPECT_EQ(ask("LOAD F 3\r"), ":A\r\n");
    // LOAD F 3 takes exactly three raw bytes, with no CR after them; the LF among them is data.
    EXPECT_EQ(askOne("a\nb"), "3\r\n");
    c.send("RETRIEVE F \r");
    // RETRIEVE sends the bytes raw with no status line after them, which the drain checks.
    EXPECT_EQ(text(c.read(3)), "a\nb");
    EXPECT_TRUE(c.drain(30).empty());
    // CR OFF is already answered in the new form, ending with a plain LF.
    EXPECT_EQ(ask("CR OFF\r"), ":A\n");
}

TEST_F(MacroTest, AnOpeningClientFindsALoadStillPending) {
    // The load is left open when the client closes, and the controller still has it pending when
    // the same pseudo-terminal is opened again.
    c.send("NLOAD HOME\r");
    EXPECT_EQ(askOne("10 MOVE\r"), "8\n");
    c.close();
    // The next program opens the line: escape to ASCII, "CR OFF" is taken as
    // a source line and answered by a count, so it ends the load.
    ASSERT_TRUE(c.openPty(tty));
    c.send(Bytes{0xFF, 'A'});
    // "CR OFF" is 6 characters, and its CR makes 7.
    EXPECT_EQ(askOne("CR OFF\r"), "7\n");
    EXPECT_EQ(ask("MEND\r"), ":A\n");
    // Only once MEND has ended the load is CR OFF a command again.
    EXPECT_EQ(ask("CR OFF\r"), ":A\n");
}

TEST_F(MacroTest, BinaryFilesGoUpInChunksAndComeBackRaw) {
    // The byte values wrap modulo 256, so 600 of them take in values the ASCII parser would
    // otherwise act on.
    Bytes file(600);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(i * 7 + 0xF0); // holds 0xFF, CR and ':'
    EXPECT_EQ(ask("LOAD DATA.BIN 600\r"), ":A\n");
    const char *answers[] = {"256\n", "256\n", "88\n"};
    // The file goes up in 256-byte chunks, each answered by its own count: 256, 256, then 600 -
    // 512 = 88.
    for (size_t at = 0, i = 0; at < file.size(); at += 256, ++i) {
        c.send(Bytes(file.begin() + at, file.begin() + std::min(file.size(), at + 256)));
        EXPECT_EQ(c.line(), answers[i]);
    }
    c.send("RETRIEVE DATA.BIN \r");
    // The 600 bytes come back exactly, and the drain shows nothing follows them.
    EXPECT_EQ(c.read(600), file);
    EXPECT_TRUE(c.drain(50).empty());

    std::string dir = ask("MDIR *\r");
    EXPECT_NE(dir.find(" DATA.BIN 600 "), std::string::npos) << dir; // listed beside the macros
    EXPECT_EQ(ask("MDELETE DATA.BIN \r"), ":A\n");
    EXPECT_EQ(ask("RETRIEVE DATA.BIN \r"), ":N -110\n");
    // A size beyond memory is refused at LOAD with -104, the code an oversized MLOAD also gets.
    EXPECT_EQ(ask("LOAD HUGE 9999999\r"), ":N -104\n");

    EXPECT_EQ(ask("LOAD EMPTY 0\r"), ":A\n");
    c.send("RETRIEVE EMPTY \r");
    // An empty file sends back no bytes and no status line.
    EXPECT_TRUE(c.drain(50).empty());
    EXPECT_EQ(ask("RETRIEVE NOFILE \r"), ":N -110\n");
    c.send("RETRIEVE HOME \r"); // a macro comes back as its source
    // The macro's source comes back with CR LF line ends, not the LF that MLIST uses.
    EXPECT_EQ(text(c.read(34)), "10 MOVE 1 0\r\n20 WAIT 1\r\nRETURN\r\n");
}

} // namespace
