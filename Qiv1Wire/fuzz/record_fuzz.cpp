// Feeds arbitrary bytes through what reads outside input: the editor's
// numeric fields and unlock code (typed text) and the record's views and
// day numbers (bytes from a device or an .owi file).
#include "DecimalField.h"
#include "JulianDay.h"
#include "OneWireRecord.h"
#include "RecordViews.h"
#include "UnlockCode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    ParseDecimalField(text);
    UnlockCodeAccepted(text, FACTORY_UNLOCK_INTERVAL);

    OneWireRecord record;
    std::copy_n(data, std::min(size, record.bytes.size()), record.bytes.begin());
    if (RomIdText(record).empty())
        __builtin_trap();
    for (int32_t day : {record.MfgDate(), record.MaintDate()})
        if (auto date = DateOfDayNumber(day); date && DayNumberOfDate(*date) != day)
            __builtin_trap();
    for (const ViewField &f : ViewFields(TabOfDeviceType(record.DeviceType())))
        record.Field(f.offset, f.width);
    ComputePageCrc(record);
    return 0;
}
