// The exported functions of libQIVCOM.so for framed packets, reports, module
// discovery, motion, binary module commands and 1-Wire records. Declared at
// global scope with C++ linkage like the rest of the exports, so that their
// type-qualified names are the ones clients bind to; each is also exported
// under its plain C name.
#pragma once

#include <stdint.h>
#ifdef __cplusplus
#include <string>
#endif

// A client window that reports are posted to: the handle of the suite's
// window layer, a pointer-sized number. The header names the plain type so
// that a client needs no folder but the library's own.
typedef uintptr_t QivComWindowHandle;

int QivComSendCAN(int DevNum, int CmdNum, int Index, int Data);
int QivComSetIndex(int DevNum, int Index, int Data);
int QivComGetIndex(int DevNum, int Index, int *Data);
int QivComWait4CAN(int DevNum, int CmdNum, int *Index, int *Data);
int QivComWriteK7(int Index, int Length, char *Text);
int QivComReadK7(int Index, int Length, int NulTerminate, char *Buffer);
int QivComWait4K7(int Index);
int QivComSetupWrapperMode(int On);
int QivComReportRegister(QivComWindowHandle hWnd, unsigned int UserCode);
int QivComReportUnRegister(QivComWindowHandle hWnd);
int QivComGetReport(int DevNum, int CmdNum, int Clear, int *Index, int *Data, int *Age);

int QivComIsModulePresent(int Module, int Refresh);
#ifdef __cplusplus
// Fills Lines[0] with "0 OFF" and one line per module after it; Lines must
// hold at least 21 strings. The lines are C++ strings: C++ clients only.
int QivComGetIds(std::string *Lines);
#endif

int QivComGetPosition(int Axis);
int QivComSetPosition(int Axis, int Position);
int QivComGetTarget(int Axis);
int QivComSetTarget(int Axis, int Position);
int QivComGoto(int Axis, int Position);
int QivComStop(int Axis);
int QivComIsBusy(int Axis);
int QivComGetVelocity(int Axis);
int QivComSetVelocity(int Axis, int Velocity);
int QivComGetAccel(int Axis);
int QivComSetAccel(int Axis, int Accel);
int QivComGetAcc(int Axis);
int QivComSetAcc(int Axis, int Acc);
int QivComGetModuleStatus(int Axis);
int QivComGetMotorStatus(int Axis);

int QivComReadRaw(int Module, int Command, int Length);
int QivComReadByte(int Module, int Command);
int QivComReadWord(int Module, int Command);
int QivComRead3Byte(int Module, int Command);
int QivComReadDWord(int Module, int Command);
int QivComWriteRaw(int Module, int Command, int Length, int Value);
int QivComWriteCommand(int Module, int Command);
int QivComWriteByte(int Module, int Command, int Value);
int QivComWriteWord(int Module, int Command, int Value);
int QivComWrite3Byte(int Module, int Command, int Value);
int QivComWriteDWord(int Module, int Command, int Value);

int QivComGet1Wire(int Module, int Bank, char *Buffer);
int QivComSet1Wire(int Module, int Bank, char *Record);
