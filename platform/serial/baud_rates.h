// The baud rates the programs offer, by their index in the stored settings
// ("Baud" 0..9), as every program that opens a serial link reads them.
#pragma once

#include <cstdint>
#include <iterator>

namespace serial {

inline constexpr uint32_t BAUD_RATES[] = {110, 300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// The rate at `index`, or 0 when the index names none.
constexpr uint32_t baudRateOfIndex(unsigned index) {
    return index < std::size(BAUD_RATES) ? BAUD_RATES[index] : 0;
}

} // namespace serial
