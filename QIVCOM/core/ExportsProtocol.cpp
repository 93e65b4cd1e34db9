// The exports of the packet, report, module, motion, low-level and 1-Wire
// families. Pointers and lengths from the caller are checked here: a null
// pointer or a negative length gives -4 and nothing is sent or read.
#include "../QIVCOMProtocol.h"
#include "ExportGuard.h"
#include "TheCom.h"
#include "ui/types.h"

#include <type_traits>

// The public header's handle is the window layer's, so clients bind to the
// same type-qualified names.
static_assert(std::is_same_v<QivComWindowHandle, ui::Handle>);

namespace {

// Has the same value as the missing-buffer result of the link exports.
constexpr int BAD_ARGUMENT = -4;

// Keeps the low 8 bits of the value, so 300 becomes 44 and -1 becomes 255.
uint8_t Byte(int value) {
    return static_cast<uint8_t>(value);
}

} // namespace

int QivComSendCAN(int DevNum, int CmdNum, int Index, int Data) {
    return Guarded(0, [&] {
        // Index is cut to 16 bits and Data is reinterpreted as unsigned, so an Index of 65537 is
        // sent as 1 and a Data of -1 as 0xFFFFFFFF.
        return theCom.SendCAN(Byte(DevNum), Byte(CmdNum), static_cast<uint16_t>(Index),
                              static_cast<uint32_t>(Data));
    });
}

int QivComSetIndex(int DevNum, int Index, int Data) {
    return Guarded(0, [&] {
        return theCom.SetIndex(Byte(DevNum), static_cast<uint16_t>(Index), static_cast<uint32_t>(Data));
    });
}

int QivComGetIndex(int DevNum, int Index, int *Data) {
    return Guarded(0, [&] {
        if (!Data)
            return BAD_ARGUMENT;
        // *Data is both input and output. Its incoming value goes out as the request's data,
        // because GetIndexData puts it into the packet. GetIndexData changes it only once a reply
        // arrives, so after a failed send or a timeout the caller gets back what it passed in.
        int32_t value = *Data;
        // On -7 (reply for another index) the reply's value has already been stored, so *Data is
        // overwritten even though the call fails.
        int result = theCom.GetIndexData(Byte(DevNum), static_cast<uint16_t>(Index), value);
        *Data = value;
        return result;
    });
}

int QivComWait4CAN(int DevNum, int CmdNum, int *Index, int *Data) {
    return Guarded(-1, [&] {
        if (!Index || !Data)
            return BAD_ARGUMENT;
        uint32_t index = 0;
        int32_t data = 0;
        int result = theCom.Wait4CAN(Byte(DevNum), Byte(CmdNum), index, data);
        // The outputs are written only on success; on any error the caller's Index and Data are
        // left untouched.
        if (result == 0) {
            *Index = static_cast<int>(index);
            *Data = data;
        }
        return result;
    });
}

int QivComWriteK7(int Index, int Length, char *Text) {
    return Guarded(-1, [&] {
        // A negative Length is refused before the cast to uint16_t cuts Index to 16 bits.
        if (!Text || Length < 0)
            return BAD_ARGUMENT;
        return theCom.WriteWrap(static_cast<uint16_t>(Index), Length, Text);
    });
}

int QivComReadK7(int Index, int Length, int NulTerminate, char *Buffer) {
    return Guarded(-1, [&] {
        if (!Buffer || Length < 0)
            return BAD_ARGUMENT;
        return theCom.ReadK7(static_cast<uint16_t>(Index), Length, NulTerminate, Buffer);
    });
}

int QivComWait4K7(int Index) {
    return Guarded(-1, [&] { return theCom.Wait4K7(static_cast<uint16_t>(Index)); });
}

int QivComSetupWrapperMode(int On) {
    return Guarded(-1, [&] { return theCom.SetupWrapperMode(On); });
}

int QivComReportRegister(QivComWindowHandle hWnd, unsigned int UserCode) {
    return Guarded(0, [&] { return theCom.ReportRegister(hWnd, UserCode); });
}

int QivComReportUnRegister(QivComWindowHandle hWnd) {
    return Guarded(0, [&] { return theCom.ReportUnRegister(hWnd); });
}

int QivComGetReport(int DevNum, int CmdNum, int Clear, int *Index, int *Data, int *Age) {
    return Guarded(-1, [&] {
        if (!Index || !Data)
            return BAD_ARGUMENT;
        // Only Index and Data are checked; Age is passed on as given, null or not.
        return theCom.GetReport(DevNum, CmdNum, Clear, *Index, *Data, Age);
    });
}

int QivComIsModulePresent(int Module, int Refresh) {
    return Guarded(-1, [&] { return theCom.IsModulePresent(Module, Refresh); });
}

int QivComGetIds(std::string *Lines) {
    // GetIds writes lines[0] and then one line per answering address from 1 to 20. The array
    // therefore needs 21 strings unless the scan stops early.
    return Guarded(-1, [&] { return Lines ? theCom.GetIds(Lines) : BAD_ARGUMENT; });
}

int QivComGetPosition(int Axis) {
    return Guarded(-1, [&] { return theCom.GetPosition(Axis); });
}

int QivComSetPosition(int Axis, int Position) {
    return Guarded(-1, [&] { return theCom.SetPosition(Axis, Position); });
}

int QivComGetTarget(int Axis) {
    return Guarded(-1, [&] { return theCom.GetTarget(Axis); });
}

int QivComSetTarget(int Axis, int Position) {
    return Guarded(-1, [&] { return theCom.SetTarget(Axis, Position); });
}

int QivComGoto(int Axis, int Position) {
    return Guarded(-1, [&] { return theCom.Goto(Axis, Position); });
}

int QivComStop(int Axis) {
    return Guarded(-1, [&] { return theCom.Stop(Axis); });
}

int QivComIsBusy(int Axis) {
    return Guarded(-1, [&] { return theCom.IsBusy(Axis); });
}

int QivComGetVelocity(int Axis) {
    return Guarded(-1, [&] { return theCom.GetVelocity(Axis); });
}

int QivComSetVelocity(int Axis, int Velocity) {
    return Guarded(-1, [&] { return theCom.SetVelocity(Axis, Velocity); });
}

int QivComGetAccel(int Axis) {
    return Guarded(-1, [&] { return theCom.GetAccel(Axis); });
}

int QivComSetAccel(int Axis, int Accel) {
    return Guarded(-1, [&] { return theCom.SetAccel(Axis, Accel); });
}

int QivComGetAcc(int Axis) {
    return Guarded(-1, [&] { return theCom.GetAcc(Axis); });
}

int QivComSetAcc(int Axis, int Acc) {
    return Guarded(-1, [&] { return theCom.SetAcc(Axis, Acc); });
}

int QivComGetModuleStatus(int Axis) {
    return Guarded(-1, [&] { return theCom.GetModuleStatus(Axis); });
}

int QivComGetMotorStatus(int Axis) {
    return Guarded(-1, [&] { return theCom.GetMotorStatus(Axis); });
}

int QivComReadRaw(int Module, int Command, int Length) {
    return Guarded(-1, [&] {
        // Lengths 1 to 4 select the read width. Any other length, including 0, is logged and gives
        // -1.
        switch (Length) {
        case 1:
            return theCom.ReadByte(Byte(Module), Byte(Command));
        case 2:
            return theCom.ReadWord(Byte(Module), Byte(Command));
        case 3:
            return theCom.Read3Byte(Byte(Module), Byte(Command));
        case 4:
            return theCom.ReadDWord(Byte(Module), Byte(Command));
        default:
            theCom.LogText(LogColour::Red, "ERROR: QIVCOM.ReadRaw() - Invalid length.\r\n");
            return -1;
        }
    });
}

int QivComReadByte(int Module, int Command) {
    return Guarded(-1, [&] { return theCom.ReadByte(Byte(Module), Byte(Command)); });
}

int QivComReadWord(int Module, int Command) {
    return Guarded(-1, [&] { return theCom.ReadWord(Byte(Module), Byte(Command)); });
}

int QivComRead3Byte(int Module, int Command) {
    return Guarded(-1, [&] { return theCom.Read3Byte(Byte(Module), Byte(Command)); });
}

int QivComReadDWord(int Module, int Command) {
    return Guarded(-1, [&] { return theCom.ReadDWord(Byte(Module), Byte(Command)); });
}

int QivComWriteRaw(int Module, int Command, int Length, int Value) {
    return Guarded(-1, [&] {
        // Unlike ReadRaw, a Length of 0 is accepted here and sends the command byte with no value.
        switch (Length) {
        case 0:
            return theCom.WriteCommand(Byte(Module), Byte(Command));
        case 1:
            return theCom.WriteByte(Byte(Module), Byte(Command), Value);
        case 2:
            return theCom.WriteWord(Byte(Module), Byte(Command), Value);
        case 3:
            return theCom.Write3Byte(Byte(Module), Byte(Command), Value);
        case 4:
            return theCom.WriteDWord(Byte(Module), Byte(Command), Value);
        default:
            theCom.LogText(LogColour::Red, "ERROR: QIVCOM.WriteRaw() - Invalid length.\r\n");
            return -1;
        }
    });
}

int QivComWriteCommand(int Module, int Command) {
    return Guarded(-1, [&] { return theCom.WriteCommand(Byte(Module), Byte(Command)); });
}

int QivComWriteByte(int Module, int Command, int Value) {
    return Guarded(-1, [&] { return theCom.WriteByte(Byte(Module), Byte(Command), Value); });
}

int QivComWriteWord(int Module, int Command, int Value) {
    return Guarded(-1, [&] { return theCom.WriteWord(Byte(Module), Byte(Command), Value); });
}

int QivComWrite3Byte(int Module, int Command, int Value) {
    return Guarded(-1, [&] { return theCom.Write3Byte(Byte(Module), Byte(Command), Value); });
}

int QivComWriteDWord(int Module, int Command, int Value) {
    return Guarded(-1, [&] { return theCom.WriteDWord(Byte(Module), Byte(Command), Value); });
}

int QivComGet1Wire(int Module, int Bank, char *Buffer) {
    return Guarded(-1, [&] {
        // The buffer is handed on without a length, so how many bytes are written into it is
        // decided by Get1Wire.
        return Buffer ? theCom.Get1Wire(Module, Bank, reinterpret_cast<uint8_t *>(Buffer)) : BAD_ARGUMENT;
    });
}

int QivComSet1Wire(int Module, int Bank, char *Record) {
    return Guarded(-1, [&] {
        // The record is handed on without a length, so how many bytes are read from it is decided
        // by Set1Wire.
        return Record ? theCom.Set1Wire(Module, Bank, reinterpret_cast<const uint8_t *>(Record))
                      : BAD_ARGUMENT;
    });
}
