// The views of a record's device data (bytes 26..38), one per device type:
// which bytes each parameter field of the editor shows, under which label,
// in the order the editor lists them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The editor's device tabs, in tab order.
enum DeviceTab { TAB_STAGE = 0, TAB_FILTERWHEEL = 1, TAB_FOCUS = 2, TAB_INDEXER = 3, TAB_CAROUSAL = 4 };
inline constexpr int DEVICE_TAB_COUNT = 5;

// The tab of a device type: 1 FilterWheel, 2 Focus, 4 Indexer, 5 Carousal,
// every other value Stage.
DeviceTab TabOfDeviceType(uint16_t deviceType);
// The tab's caption: "Stage", "FilterWheel", "Focus", "Indexer", "Carousal".
const char *TabCaption(int tab);

struct ViewField {
    const char *label;
    size_t offset; // record byte
    size_t width;  // 1 or 2, unsigned
};

// The fields of a tab's view (Stage, Indexer and Carousal 9, FilterWheel 10,
// Focus 7); an unknown tab has the Stage view.
std::span<const ViewField> ViewFields(int tab);
