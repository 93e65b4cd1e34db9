// Memory peek and poke against the simulated bench controller: the frames
// of a read (its terminator after the reply), the dump's rows and text
// column, a failed read, and the one-byte write's space codes.
#include "program_fixture.h"

#include "filter_memory.h"
#include "sim/kinds.h"

namespace {

struct Memory : FilterProgramTest {
    void store(uint8_t space, uint16_t address, const Bytes &bytes) {
        wheel([&](sim::Module &m) {
            for (size_t i = 0; i < bytes.size(); ++i)
                m.memory[sim::memoryKey(space, static_cast<uint16_t>(address + i))] = bytes[i];
        });
    }
    uint8_t stored(uint8_t space, uint16_t address) {
        return wheel([&](sim::Module &m) { return m.memory[sim::memoryKey(space, address)]; });
    }
};

TEST_F(Memory, DumpButtonPrintsSixtyFourBytesOfSpaceSeven) {
    startUp();
    Bytes bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>('A' + i % 26);
    store(7, 0, bytes);
    // The dump's frames alone reach the wheel: the status poll, which a
    // loaded machine may tick before the click, waits.
    SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, 0);
    panel::test::click(panelHandle, 41); // the Dump button
    std::vector<Bytes> r = received();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], (Bytes{WHEEL, 6, 4, 0, 0, 7, 64, ':'}));
    EXPECT_EQ(r[1], (Bytes{WHEEL, 196, 64})); // answered before its ':'
    EXPECT_EQ(script.stdio(), "\n--- Data Dump at 0x0 len=64 ---\n"
                              "0x   0: 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP\n"
                              "0x  10: 51 52 53 54 55 56 57 58 59 5A 41 42 43 44 45 46   QRSTUVWXYZABCDEF\n"
                              "0x  20: 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56   GHIJKLMNOPQRSTUV\n"
                              "0x  30: 57 58 59 5A 41 42 43 44 45 46 47 48 49 4A 4B 4C   WXYZABCDEFGHIJKL\n");
    // The late terminator keeps the stream in step.
    EXPECT_EQ(Is_Busy(), 0);
}

// The dump's window opens over the main panel, wherever the user moved the
// panel, as every page and box of the program does.
TEST_F(Memory, TheDumpWindowOpensOverTheMainPanel) {
    startUp();
    closeStdioWindow();
    QWidget *main = win(panelHandle).widget();
    main->move(main->pos() + QPoint(40, 30)); // the user moves it
    ui::test::pump();
    panel::test::click(panelHandle, 41); // the Dump button
    EXPECT_TRUE(stdioOverTheMainPanel());
}

TEST_F(Memory, ShortLastRowAndUnprintableBytes) {
    startUp();
    store(8, 0xF000, {0x7F, 0x1F, 0x20, 0x0A, 0xFF, 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c', 'd'});
    Dump255(8, 0xF000, 20);
    Dump255(7, 0x1234, 0);
    EXPECT_EQ(script.stdio(), "\n--- Data Dump at 0xF000 len=20 ---\n"
                              "0xF000: 7F 1F 20  A FF 78  0  0  0  0  0  0  0  0  0  0   .. ..x..........\n"
                              "0xF010: 61 62 63 64   abcd\n"
                              "\n--- Data Dump at 0x1234 len=0 ---\n");
}

TEST_F(Memory, AFailedReadSaysSoAndPrintsNoStaleBytes) {
    startUp();
    store(7, 0, {1, 2, 3, 4});
    Dump255(7, 0, 4);
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, WHEEL, 196));
    script.answerBox(ui::IDOK);
    Dump255(7, 0, 4);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].caption, "Comm Error:");
    EXPECT_EQ(script.boxes()[0].text, "Error in peek()");
    EXPECT_EQ(script.stdio(), "\n--- Data Dump at 0x0 len=4 ---\n"
                              "0x   0:  1  2  3  4   ....\n"
                              "\n--- Data Dump at 0x0 len=4 ---\n"
                              "0x   0:  0  0  0  0   ....\n");
}

TEST_F(Memory, PokeNamesTheSpacesAsWritesDoAndRefusesTheParameters) {
    startUp();
    Poke(7, 0x0123, 0x55);
    Poke(5, 0x0010, 0x66);
    Poke(8, 0xF000, 0x77);
    EXPECT_EQ(Is_Busy(), 0);
    std::vector<Bytes> r = received();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], (Bytes{WHEEL, 6, 4, 0x23, 0x01, 3, 0x55, ':'}));
    EXPECT_EQ(r[1], (Bytes{WHEEL, 6, 4, 0x10, 0x00, 1, 0x66, ':'}));
    EXPECT_EQ(stored(7, 0x0123), 0x55);
    EXPECT_EQ(stored(5, 0x0010), 0x66);
    EXPECT_EQ(stored(8, 0xF000), 0);
}

} // namespace
