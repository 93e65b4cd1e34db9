// A client of libQIVCOM.so bound by the C++ names that runs the packet,
// report, module, motion, low-level and 1-Wire exports and prints each result
// for the test that started it.
#include "QIVCOM.h"

#include <cstdio>
#include <dlfcn.h>
#include <initializer_list>
#include <string>

namespace {

// Prints the results in the order the calls were made: the elements of a
// braced list are evaluated from left to right.
void show(const char *label, std::initializer_list<int> results) {
    printf("%s", label);
    for (int r : results)
        printf(" %d", r);
    printf("\n");
}

} // namespace

int main() {
    int value = 7, index = 0, data = 0;
    char record[40] = {};
    std::string lines[21];
    show("closed", {QivComGetMotorStatus(1), QivComIsBusy(1), QivComGetPosition(1), QivComSetVelocity(1, 100),
                    QivComReadRaw(1, 'a', 3), QivComWriteByte(1, 'Q', 9)});
    show("closed index", {QivComGetIndex(32, 3, &value), value, QivComSetupWrapperMode(1),
                          QivComGetIds(lines), QivComGet1Wire(1, 0, record)});
    show("lengths", {QivComReadRaw(1, 'a', 0), QivComWriteRaw(1, 'Q', 5, 0), QivComWriteRaw(1, 'Q', -1, 0)});
    show("null", {QivComGetIndex(32, 3, nullptr), QivComWait4CAN(32, 0xD4, nullptr, &data),
                  QivComGetReport(1, 20, 0, &index, nullptr, nullptr), QivComWriteK7(0, -1, record),
                  QivComReadK7(0, 1, 0, nullptr), QivComGetIds(nullptr)});
    show("register", {QivComReportRegister(0x1234, 0x3FF)});

    show("open", {QivComOpen()});
    value = 0;
    show("index", {QivComGetIndex(32, 3, &value), value});
    show("motion",
         {QivComSetPosition(1, -500), QivComGetPosition(1), QivComSetAccel(1, 100), QivComGetAcc(1)});
    show("goto", {QivComGoto(1, 200)});
    while (QivComIsBusy(1) == 1)
        ;
    show("report", {QivComGetReport(1, 20, 0, &index, &data, nullptr) >= 0, data});
    for (int i = 0; i < 40; ++i)
        record[i] = static_cast<char>(i);
    char back[40] = {};
    show("1wire", {QivComSet1Wire(1, 2, record), QivComGet1Wire(1, 2, back), back[39]});
    show("ids", {QivComGetIds(lines)});
    printf("%s\n", lines[1].c_str());
    char text[] = "VER\r";
    char reply[64] = {};
    show("k7", {QivComWriteK7(3, 4, text), QivComWait4K7(3), QivComReadK7(3, 21, 1, reply)});
    printf("%s", reply);
    show("can", {QivComSetIndex(1, 5, 42), QivComSendCAN(1, 'T', 5, 0),
                 QivComWait4CAN(1, 0xD4, &index, &data), index, data});

    // The plain names lead to the same functions.
    auto getPosition = reinterpret_cast<int (*)(int)>(dlsym(RTLD_DEFAULT, "QivComGetPosition"));
    show("plain", {getPosition ? getPosition(1) : -99});
    show("close", {QivComClose(), QivComGetPosition(1)});
    return 0;
}
