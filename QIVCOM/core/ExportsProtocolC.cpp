// The plain C names of the packet, report, module, motion, low-level and
// 1-Wire exports; each leads to the function of the same name with C++
// linkage.
#include "../QIVCOMProtocol.h"

namespace plain_names {
extern "C" {

// Names in this block have C linkage, so the exported symbol is the bare name. The :: prefix
// reaches the global C++ function; an unqualified call would find this same function first and
// recurse without end.
int QivComSendCAN(int DevNum, int CmdNum, int Index, int Data) {
    return ::QivComSendCAN(DevNum, CmdNum, Index, Data);
}
int QivComSetIndex(int DevNum, int Index, int Data) {
    return ::QivComSetIndex(DevNum, Index, Data);
}
// No pointer is checked here; the null and length checks happen in the global function this calls.
int QivComGetIndex(int DevNum, int Index, int *Data) {
    return ::QivComGetIndex(DevNum, Index, Data);
}
int QivComWait4CAN(int DevNum, int CmdNum, int *Index, int *Data) {
    return ::QivComWait4CAN(DevNum, CmdNum, Index, Data);
}
int QivComWriteK7(int Index, int Length, char *Text) {
    return ::QivComWriteK7(Index, Length, Text);
}
int QivComReadK7(int Index, int Length, int NulTerminate, char *Buffer) {
    return ::QivComReadK7(Index, Length, NulTerminate, Buffer);
}
int QivComWait4K7(int Index) {
    return ::QivComWait4K7(Index);
}
int QivComSetupWrapperMode(int On) {
    return ::QivComSetupWrapperMode(On);
}
// The handle type is the same one the C++ export takes, so it is passed through unchanged.
int QivComReportRegister(QivComWindowHandle hWnd, unsigned int UserCode) {
    return ::QivComReportRegister(hWnd, UserCode);
}
int QivComReportUnRegister(QivComWindowHandle hWnd) {
    return ::QivComReportUnRegister(hWnd);
}
int QivComGetReport(int DevNum, int CmdNum, int Clear, int *Index, int *Data, int *Age) {
    return ::QivComGetReport(DevNum, CmdNum, Clear, Index, Data, Age);
}
int QivComIsModulePresent(int Module, int Refresh) {
    return ::QivComIsModulePresent(Module, Refresh);
}
// Only the pointer crosses the C boundary, but the caller must still pass an array of std::string
// objects.
int QivComGetIds(std::string *Lines) {
    return ::QivComGetIds(Lines);
}
int QivComGetPosition(int Axis) {
    return ::QivComGetPosition(Axis);
}
int QivComSetPosition(int Axis, int Position) {
    return ::QivComSetPosition(Axis, Position);
}
int QivComGetTarget(int Axis) {
    return ::QivComGetTarget(Axis);
}
int QivComSetTarget(int Axis, int Position) {
    return ::QivComSetTarget(Axis, Position);
}
int QivComGoto(int Axis, int Position) {
    return ::QivComGoto(Axis, Position);
}
int QivComStop(int Axis) {
    return ::QivComStop(Axis);
}
int QivComIsBusy(int Axis) {
    return ::QivComIsBusy(Axis);
}
int QivComGetVelocity(int Axis) {
    return ::QivComGetVelocity(Axis);
}
int QivComSetVelocity(int Axis, int Velocity) {
    return ::QivComSetVelocity(Axis, Velocity);
}
int QivComGetAccel(int Axis) {
    return ::QivComGetAccel(Axis);
}
int QivComSetAccel(int Axis, int Accel) {
    return ::QivComSetAccel(Axis, Accel);
}
int QivComGetAcc(int Axis) {
    return ::QivComGetAcc(Axis);
}
int QivComSetAcc(int Axis, int Acc) {
    return ::QivComSetAcc(Axis, Acc);
}
int QivComGetModuleStatus(int Axis) {
    return ::QivComGetModuleStatus(Axis);
}
int QivComGetMotorStatus(int Axis) {
    return ::QivComGetMotorStatus(Axis);
}
// Invalid lengths reach the global function and are logged and refused there, not here.
int QivComReadRaw(int Module, int Command, int Length) {
    return ::QivComReadRaw(Module, Command, Length);
}
int QivComReadByte(int Module, int Command) {
    return ::QivComReadByte(Module, Command);
}
int QivComReadWord(int Module, int Command) {
    return ::QivComReadWord(Module, Command);
}
int QivComRead3Byte(int Module, int Command) {
    return ::QivComRead3Byte(Module, Command);
}
int QivComReadDWord(int Module, int Command) {
    return ::QivComReadDWord(Module, Command);
}
// Length 0 is passed on like any other and means a bare command in the global function.
int QivComWriteRaw(int Module, int Command, int Length, int Value) {
    return ::QivComWriteRaw(Module, Command, Length, Value);
}
int QivComWriteCommand(int Module, int Command) {
    return ::QivComWriteCommand(Module, Command);
}
int QivComWriteByte(int Module, int Command, int Value) {
    return ::QivComWriteByte(Module, Command, Value);
}
int QivComWriteWord(int Module, int Command, int Value) {
    return ::QivComWriteWord(Module, Command, Value);
}
int QivComWrite3Byte(int Module, int Command, int Value) {
    return ::QivComWrite3Byte(Module, Command, Value);
}
int QivComWriteDWord(int Module, int Command, int Value) {
    return ::QivComWriteDWord(Module, Command, Value);
}
// Buffer is forwarded as char*; the conversion to bytes happens in the global function.
int QivComGet1Wire(int Module, int Bank, char *Buffer) {
    return ::QivComGet1Wire(Module, Bank, Buffer);
}
int QivComSet1Wire(int Module, int Bank, char *Record) {
    return ::QivComSet1Wire(Module, Bank, Record);
}

} // extern "C"
} // namespace plain_names
