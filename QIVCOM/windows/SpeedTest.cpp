#include "SpeedTest.h"

#include "ComSetupTexts.h"
#include "core/BuildStamp.h"
#include "core/QivCom.h"
#include "sys/sys.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int REPEATS = 20;
// The pause before each test, so that nothing of the one before is on its way.
constexpr uint32_t SETTLE_MS = 1200;
// One deadline covers all repetitions of a test that waits for answers.
constexpr uint32_t DEADLINE_MS = 5000;
// A test that did not run prints as -0.00.
constexpr double SKIPPED = -0.00001;
// A test whose answers did not all come prints as a time-out, not a time.
constexpr double TIMED_OUT = std::numeric_limits<double>::infinity();
constexpr int INTERFACE_ROW = 20;

struct AxisLetter {
    int module;
    char letter;
};
constexpr AxisLetter AxisLetters[] = {{1, 'X'},  {2, 'Y'},  {3, 'B'},  {4, 'R'},  {5, 'C'},
                                      {6, 'Z'},  {7, 'T'},  {8, 'I'},  {9, 'O'},  {11, 'F'},
                                      {12, 'P'}, {17, 'S'}, {18, 'S'}, {19, 'S'}, {20, 'S'}};

char FindAxisLetter(int module) {
    for (const AxisLetter &axis : AxisLetters)
        if (axis.module == module)
            return axis.letter;
    return 0;
}

std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// One column of a row, eight characters wide.
std::string Figure(double ms) {
    return ms == TIMED_OUT ? " Timeout" : Format("%6.2fms", ms);
}

// What a module is tested with, chosen by its type name.
struct Commands {
    // The binary and ASCII writes set a motor's acceleration, which the test
    // puts back.
    bool changesAccel = false;
    std::vector<uint8_t> binaryRead;
    uint32_t readReplyLength = 0;
    std::vector<uint8_t> binaryWrite;
    std::string asciiWrite;
    std::string asciiRead;
};

Commands ChooseCommands(int n, const char *name, char letter) {
    auto module = static_cast<uint8_t>(n);
    Commands c;
    // Later rows override earlier ones: anything not named below is a motor.
    c.binaryRead = {module, 'q', 1, ':'};
    c.readReplyLength = 1;
    c.binaryWrite = {module, 'Q', 1, 20, ':'};
    c.changesAccel = true;
    // A motor without an axis letter cannot be named in a line: its ASCII
    // tests are skipped, its binary and packet tests still run.
    if (letter) {
        c.asciiWrite = Format("ACCEL %c=20\r", letter);
        c.asciiRead = Format("ACCEL %c\r", letter);
    }
    auto others = [&](uint8_t read, std::vector<uint8_t> write) {
        c = Commands{};
        c.binaryRead = {module, read, 1, ':'};
        c.readReplyLength = 1;
        c.binaryWrite = std::move(write);
    };
    if (std::strncmp(name, "GORPA", 5) == 0)
        others('s', {module, 'E', 0, ':'});
    if (std::strncmp(name, "TOLVI", 5) == 0)
        others('d', {module, 'M', 1, 0, ':'});
    if (std::strncmp(name, "TEWK", 4) == 0)
        others('c', {module, 'U', 0, ':'});
    if (n == INTERFACE_DEVNUM) {
        c = Commands{};
        c.asciiWrite = "ISTAT 0\r";
        c.asciiRead = "ISTAT\r";
    }
    return c;
}

struct Results {
    double asciiWrite = SKIPPED, asciiRead = SKIPPED, lowLevelWrite = SKIPPED, lowLevelRead = SKIPPED,
           canWrite = SKIPPED, canRead = SKIPPED;
};

class SpeedTest {
public:
    SpeedTest(CQivCom &com, SpeedTestView &view) : m_Com(com), m_View(view) {}
    void Run();

private:
    bool Prepare();
    std::string Heading();
    // False once the controller has left a request unanswered: the test
    // ends there rather than wait out a time-out for every step left.
    bool TestModule(int n);
    bool Silent() {
        m_Silent = m_Silent || m_Com.ReplyTimeOuts() != m_TimeOuts;
        return m_Silent;
    }
    void Drop();
    void Settle();
    double Elapsed(uint32_t start) const { return sys::ticksSince(start) / double(REPEATS); }
    // Sends `bytes` REPEATS times back to back.
    double TimeWrites(const void *bytes, uint32_t size);
    // Sends `bytes` and waits until `answered` holds, REPEATS times under one deadline.
    template <class Answered> double TimeRequests(const void *bytes, uint32_t size, Answered answered);
    double TimeLine(const std::string &line);
    // The acceleration of a motor as the test will put it back.
    int SavedAccel(int n);
    void RestoreAccel(int n, int saved);
    void Write(uint32_t colour, const std::string &text) {
        m_View.InsertText(colour, text);
        m_View.Repaint();
    }

    CQivCom &m_Com;
    SpeedTestView &m_View;
    uint32_t m_TimeOuts = 0;
    bool m_Silent = false;
};

void SpeedTest::Drop() {
    int waiting = m_Com.GetRxLen(0);
    if (waiting > 0) {
        std::vector<uint8_t> dropped(static_cast<size_t>(waiting) + 1);
        m_Com.Read(dropped.data(), static_cast<uint32_t>(waiting), false);
    }
}

void SpeedTest::Settle() {
    sys::Sleep(SETTLE_MS);
    Drop();
}

double SpeedTest::TimeWrites(const void *bytes, uint32_t size) {
    uint32_t start = sys::GetTickCount();
    for (int i = 0; i < REPEATS; ++i)
        m_Com.Write(bytes, size);
    return Elapsed(start);
}

template <class Answered>
double SpeedTest::TimeRequests(const void *bytes, uint32_t size, Answered answered) {
    // No longer than a wait for any other reply on this link.
    sys::Deadline deadline(std::min(DEADLINE_MS, m_Com.m_Settings.RxTimeOut));
    uint32_t start = sys::GetTickCount();
    for (int i = 0; i < REPEATS; ++i) {
        m_Com.Write(bytes, size);
        while (!answered() && !deadline.expired())
            m_Com.WaitRx(deadline.remaining());
        bool timedOut = !answered();
        Drop();
        if (timedOut) {
            m_Silent = true;
            return TIMED_OUT;
        }
    }
    return Elapsed(start);
}

double SpeedTest::TimeLine(const std::string &line) {
    Settle();
    return TimeRequests(line.data(), static_cast<uint32_t>(line.size()),
                        [&] { return m_Com.GetRxLen('\n') != 0; });
}

int SpeedTest::SavedAccel(int n) {
    return m_Com.m_InterfaceVersion >= FRAMED_MIN_VERSION ? m_Com.GetAcc(n) : m_Com.GetAccel(n);
}

void SpeedTest::RestoreAccel(int n, int saved) {
    if (saved < 0)
        return; // the read failed: there is nothing to put back
    if (m_Com.m_InterfaceVersion >= FRAMED_MIN_VERSION)
        m_Com.SetAcc(n, saved);
    else
        m_Com.SetAccel(n, saved);
}

bool SpeedTest::Prepare() {
    if (!m_Com.IsOpen()) {
        Write(SpeedTestColour::Maroon, "\r\nCommunication port not opened! speed test Aborted!\r\n");
        return false;
    }
    if (m_Com.m_TransferRunning) {
        Write(SpeedTestColour::Maroon, "\r\nFirmware transfer in progress, speed test Aborted!\r\n");
        return false;
    }
    m_Com.m_ModulesValid = 0;
    if (m_Com.m_InterfaceVersion == 0.0)
        m_Com.GetInterfaceVersion();
    if (m_Com.m_InterfaceVersion == 0.0) {
        Write(SpeedTestColour::Maroon, "\r\nUnable to detect QIV interface speed test Aborted!\r\n");
        return false;
    }
    return true;
}

std::string SpeedTest::Heading() {
    sys::LocalTime t = sys::localTime();
    std::string text =
        Format("\r\n[%04u/%02u/%02u %02u:%02u:%02u.%02u] QIV Communication Bandwidth Test.\r\n", t.year,
               t.month, t.day, t.hour, t.minute, t.second, t.millisecond / 10);
    text += Format("DLL Version: %.2f  %s %s ", QIVCOM_DLL_VERSION, QIVCOM_BUILD_DATE, QIVCOM_BUILD_TIME);
    text += Format("Interface: v%.2f ", m_Com.m_InterfaceVersion);
    text += "Communication: ";
    const _QivComStruct &s = m_Com.m_Settings;
    if (s.Type == 1)
        text += std::string("RS232 ") + (s.Baud < BAUD_ITEM_COUNT ? BaudItems[s.Baud] : "???") + "\r\n";
    else if (s.Type == 2)
        text += "USB:\r\n";
    else if (s.Type == 3)
        text += "TCPIP\r\n";
    else
        text += "Unknow!\r\n";
    return text;
}

void SpeedTest::Run() {
    if (!Prepare())
        return;
    uint32_t displayMode = m_View.GetDisplayMode();
    uint32_t wrapperMode = m_Com.m_WrapperMode;
    m_Com.SetupWrapperMode(0);
    // The test's own traffic would bury the table.
    m_View.SetDisplayMode(0);
    Write(SpeedTestColour::Purple, Heading());
    Write(SpeedTestColour::Purple, "Testing, please wait...\r\nID  TYPE     ASCII_WR  ASCII_RD  LOWLEVEL_WR  "
                                   "LOWLEVEL_RD    CAN_WR    CAN_RD \r\n");
    m_TimeOuts = m_Com.ReplyTimeOuts();
    for (int n = 1; n <= INTERFACE_DEVNUM && TestModule(n); ++n) {
    }
    if (m_Silent) {
        Write(SpeedTestColour::Maroon, "\r\nUnable to detect QIV interface speed test Aborted!\r\n");
    } else {
        Settle();
        Write(SpeedTestColour::Purple, "Test Completed!. Note negative value indicates a skipped test.\r\n");
    }
    m_View.SetDisplayMode(displayMode);
    if (wrapperMode)
        m_Com.SetupWrapperMode(1);
}

bool SpeedTest::TestModule(int n) {
    Drop();
    char letter = FindAxisLetter(n);
    if (n != INTERFACE_DEVNUM && (!m_Com.IsModulePresent(n, 0) || Silent() || m_Com.IsBusy(n)))
        return !Silent();
    const char *name = n == INTERFACE_DEVNUM ? ModuleTypeNames[INTERFACE_ROW] : m_Com.m_ModuleName[n];
    Commands commands = ChooseCommands(n, name, letter);
    int savedAccel = -1;
    if (commands.changesAccel) {
        // Late answers of the presence and busy checks must not pass for the value.
        Settle();
        savedAccel = SavedAccel(n);
    }
    Results r;
    if (Silent())
        return false;
    if (!commands.binaryWrite.empty()) {
        Settle();
        r.lowLevelWrite =
            TimeWrites(commands.binaryWrite.data(), static_cast<uint32_t>(commands.binaryWrite.size()));
    }
    if (!commands.binaryRead.empty()) {
        Settle();
        uint32_t wanted = commands.readReplyLength;
        r.lowLevelRead =
            TimeRequests(commands.binaryRead.data(), static_cast<uint32_t>(commands.binaryRead.size()),
                         [&] { return static_cast<uint32_t>(m_Com.GetRxLen(0)) >= wanted; });
    }
    if (!commands.asciiWrite.empty() && !m_Silent)
        r.asciiWrite = TimeLine(commands.asciiWrite);
    if (commands.changesAccel)
        RestoreAccel(n, savedAccel);
    if (!commands.asciiRead.empty() && !m_Silent)
        r.asciiRead = TimeLine(commands.asciiRead);
    if (m_Com.m_InterfaceVersion >= FRAMED_MIN_VERSION && !m_Silent) {
        Drop();
        int32_t value = 0;
        bool read = m_Com.GetIndexData(static_cast<uint8_t>(n), 0, value) == 0;
        Drop();
        CanPacket packet =
            MakeCanPacket(static_cast<uint8_t>(n), CAN_GET_INDEX, 0, static_cast<uint32_t>(value));
        if (!Silent())
            r.canRead = TimeRequests(&packet, sizeof packet,
                                     [&] { return m_Com.GetRxLen(0) >= static_cast<int>(sizeof packet); });
        // Parameter 0 goes back as it was read; without a value there is nothing to write.
        if (read) {
            packet.CmdNum = CAN_SET_INDEX;
            r.canWrite = TimeWrites(&packet, sizeof packet);
        }
    }
    Write(SpeedTestColour::Purple,
          Format("%-3d %-8s %s  %s     %s     %s  %s  %s\r\n", n, name, Figure(r.asciiWrite).c_str(),
                 Figure(r.asciiRead).c_str(), Figure(r.lowLevelWrite).c_str(), Figure(r.lowLevelRead).c_str(),
                 Figure(r.canWrite).c_str(), Figure(r.canRead).c_str()));
    return !Silent();
}

} // namespace

void RunSpeedTest(CQivCom &com, SpeedTestView &view) {
    SpeedTest(com, view).Run();
}
