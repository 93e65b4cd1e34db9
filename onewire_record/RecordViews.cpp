/*
 * Holds each device tab's field table as constexpr arrays and maps a device type to a tab, a tab
 * to its caption and a tab to its table. Stage, Indexer and Carousal share one nine-field layout
 * built by stageView; only the label of bytes 26..27 differs. The spans ViewFields returns point
 * into these static arrays, so they stay valid for the whole run.
 */
#include "RecordViews.h"

#include <array>

namespace {

// Indexer and Carousal are the Stage layout under another first label.
constexpr std::array<ViewField, 9> stageView(const char *first) {
    // Each entry is {label, offset, width}; the widths 2+2+1+2+1+1+2+1+1 cover bytes 26..38 once
    // each.
    return {{{first, 26, 2},
             {"LeadScrewPitch", 28, 2},
             {"Encoder Type", 30, 1},
             {"Encoder Res", 31, 2},
             {"Motor Type", 33, 1},
             {"EncoderType2", 34, 1},
             {"EncoderRes2", 35, 2},
             {"LimitSwitchType", 37, 1},
             {"Axis ID", 38, 1}}};
}

constexpr auto stage = stageView("Axis Range");
constexpr auto indexer = stageView("Index Size");
constexpr auto carousal = stageView("Carousal Size");

// Listed in the editor's order, not byte order: OpenKick (30) follows Motor Type (33), and
// CloseKick (35) follows CloseCoast (36). Together the fields still cover 26..38 once each.
constexpr std::array<ViewField, 10> filterWheel{{{"Aperture Num", 26, 2},
                                                 {"Aperture Dia", 28, 2},
                                                 {"Home Offset", 31, 2},
                                                 {"Motor Type", 33, 1},
                                                 {"OpenKick", 30, 1},
                                                 {"OpenCoast", 34, 1},
                                                 {"CloseCoast", 36, 1},
                                                 {"CloseKick", 35, 1},
                                                 {"Record ID", 37, 1},
                                                 {"Axis ID", 38, 1}}};

// Focus drives leave bytes 26..29 out of their view.
constexpr std::array<ViewField, 7> focus{{{"Encoder Type", 30, 1},
                                          {"EncoderRes", 31, 2},
                                          {"Motor Type", 33, 1},
                                          {"EncoderType2", 34, 1},
                                          {"EncoderRes2", 35, 2},
                                          {"LimitSwitchType", 37, 1},
                                          {"Axis ID", 38, 1}}};

} // namespace

DeviceTab TabOfDeviceType(uint16_t deviceType) {
    switch (deviceType) {
    case 1:
        return TAB_FILTERWHEEL;
    case 2:
        return TAB_FOCUS;
    case 4:
        return TAB_INDEXER;
    case 5:
        return TAB_CAROUSAL;
    default:
        // Types 0, 3 and anything above 5 land here.
        return TAB_STAGE;
    }
}

const char *TabCaption(int tab) {
    static const char *const captions[DEVICE_TAB_COUNT] = {"Stage", "FilterWheel", "Focus", "Indexer",
                                                           "Carousal"};
    // A tab outside 0..4, such as -1 or 5, gets "Stage", matching ViewFields' default.
    return tab >= 0 && tab < DEVICE_TAB_COUNT ? captions[tab] : captions[TAB_STAGE];
}

std::span<const ViewField> ViewFields(int tab) {
    switch (tab) {
    case TAB_FILTERWHEEL:
        return filterWheel;
    case TAB_FOCUS:
        return focus;
    case TAB_INDEXER:
        return indexer;
    case TAB_CAROUSAL:
        return carousal;
    default:
        return stage;
    }
}
