// Texts of the communication setup dialog: its list items, its tool tips
// (string resources under the ids of their controls) and its help text.
#pragma once

#include <string>

inline constexpr int BAUD_ITEM_COUNT = 10;
extern const char *const BaudItems[BAUD_ITEM_COUNT];
extern const char *const ParityItems[3];
extern const char *const FlowCtrlItems[3];

// Registers the tool tips as string resources; safe to call more than once.
void RegisterSetupToolTips();

extern const char SetupHelpText[];
