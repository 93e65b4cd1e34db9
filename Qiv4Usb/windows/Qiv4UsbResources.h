// The panel's strings and its icon.
#pragma once

void RegisterQiv4UsbResources();
