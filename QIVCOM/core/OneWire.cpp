// 1-Wire records of a module's four banks (0 primary, 1 secondary, 2 and 3
// further devices) as 40 opaque bytes: one binary transfer below interface
// version 10.0, ten framed transfers of four bytes from there on.
#include "QivCom.h"

namespace {

constexpr int ONEWIRE_RECORD = 40;
constexpr int ONEWIRE_BANKS = 4;
constexpr int ONEWIRE_STEP = 4;
constexpr uint8_t CAN_SET_1WIRE = '3';
constexpr uint8_t CAN_GET_1WIRE = '5';
constexpr uint8_t CAN_GET_1WIRE_REPLY = CAN_GET_1WIRE | CAN_REPLY_FLAG;
constexpr int BUSY_POLLS = 99;

constexpr int NOT_OPEN = -1;
constexpr int NO_MODULE = 1;

} // namespace

// What reads and writes share: the checks, then the bank choice. Framed, the
// bank is selected by a parameter. Binary, every bank but the secondary goes
// through the primary commands on the selected device; the controller keeps
// its selection, so bank 0 selects device 1 too rather than acting on
// whichever was chosen last. 0 to go on, else the result to return.
int CQivCom::StartOneWire(int module, int bank) {
    if (!IsOpen())
        return NOT_OPEN;
    if (bank < 0 || bank >= ONEWIRE_BANKS)
        return -4;
    if (Framed())
        return SetIndex(static_cast<uint8_t>(module), ONEWIRE_SELECT, static_cast<uint32_t>(bank));
    if (module == 0) {
        Box("You must first select a Module", "Error", BoxIcon::None);
        return NO_MODULE;
    }
    if (bank != 1) {
        const uint8_t device = static_cast<uint8_t>(bank + 1);
        const uint8_t select[] = {static_cast<uint8_t>(module),
                                  LL_INDEX,
                                  5,
                                  static_cast<uint8_t>(ONEWIRE_SELECT),
                                  device,
                                  0,
                                  0,
                                  0,
                                  LL_END};
        Write(select, sizeof select);
    }
    return 0;
}

int CQivCom::Get1Wire(int module, int bank, uint8_t *buffer) {
    if (int stop = StartOneWire(module, bank))
        return stop;
    if (Framed()) {
        for (uint16_t k = 0; k < ONEWIRE_RECORD; k += ONEWIRE_STEP) {
            if (int failed =
                    SendCAN(static_cast<uint8_t>(module), CAN_GET_1WIRE, k, static_cast<uint32_t>(bank)))
                return failed;
            uint32_t index = 0;
            int32_t data = 0;
            if (int failed = Wait4CAN(static_cast<uint8_t>(module), CAN_GET_1WIRE_REPLY, index, data))
                return failed;
            if (index != k)
                return -20;
            for (int i = 0; i < ONEWIRE_STEP; ++i)
                buffer[k + i] = static_cast<uint8_t>(static_cast<uint32_t>(data) >> (8 * i));
        }
        return 0;
    }
    uint8_t command = bank == 1 ? LL_1WIRE_READ_SECONDARY : LL_1WIRE_READ_PRIMARY;
    const uint8_t request[] = {static_cast<uint8_t>(module), command, ONEWIRE_RECORD, LL_END};
    Write(request, sizeof request);
    // A record the module cannot deliver must not cost the link.
    m_CloseOnReadError = 0;
    int got = Read(buffer, ONEWIRE_RECORD, false);
    m_CloseOnReadError = 1;
    if (got != ONEWIRE_RECORD) {
        Box("Read OneWire command not supported or failed!", "Warning: Command Failed", BoxIcon::None);
        return -8;
    }
    return 0;
}

int CQivCom::Set1Wire(int module, int bank, const uint8_t *record) {
    if (int stop = StartOneWire(module, bank))
        return stop;
    if (Framed()) {
        for (uint16_t k = 0; k < ONEWIRE_RECORD; k += ONEWIRE_STEP) {
            uint32_t data = LittleEndianValue(record + k, ONEWIRE_STEP);
            if (int failed = SendCAN(static_cast<uint8_t>(module), CAN_SET_1WIRE, k, data))
                return failed;
        }
        return 0;
    }
    uint8_t frame[ONEWIRE_RECORD + 4] = {static_cast<uint8_t>(module),
                                         bank == 1 ? LL_1WIRE_WRITE_SECONDARY : LL_1WIRE_WRITE_PRIMARY,
                                         ONEWIRE_RECORD};
    for (int i = 0; i < ONEWIRE_RECORD; ++i)
        frame[3 + i] = record[i];
    frame[3 + ONEWIRE_RECORD] = LL_END;
    Write(frame, sizeof frame);
    for (int poll = 0; poll < BUSY_POLLS; ++poll) {
        // A write that lost the link has shown its box: a closed link is not
        // a busy module.
        if (!IsOpen())
            return NOT_OPEN;
        int busy = IsBusy(module);
        if (busy == 0)
            return 0;
        // A module that stops answering is not asked 99 times over.
        if (busy < 0) {
            Box("Module is Busy?", "Warning", BoxIcon::None);
            return busy;
        }
    }
    Box("Module is Busy?", "Warning", BoxIcon::None);
    return 0;
}
