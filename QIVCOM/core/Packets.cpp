// Setting a parameter of a module or of the interface with a framed packet.
#include "QivCom.h"

int CQivCom::SetIndex(uint8_t device, uint16_t index, uint32_t data) {
    return SendCAN(device, CAN_SET_INDEX, index, data);
}
