// Storing the setup dialog's edited copy of the link settings.
#pragma once

#include "core/QivComStruct.h"

class CQivCom;

// Writes the copy's 16 stored values (all but RxSize and DeviceNum) to the
// settings key, then makes the copy the live settings, also when the key
// could not be opened. False when a value could not be written.
bool SaveSetupSettings(CQivCom &com, const _QivComStruct &copy);
