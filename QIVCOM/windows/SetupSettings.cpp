#include "SetupSettings.h"

#include "core/QivCom.h"
#include "registry/registry.h"

#include <cstring>

bool SaveSetupSettings(CQivCom &com, const _QivComStruct &copy) {
    bool written = false;
    registry::Key key;
    if (key.create(QIV_REGISTRY_KEY)) {
        written = true;
        for (const QivComField &field : SettingsFields) {
            // The ring size is taken only at load and the device number has no
            // control, so the dialog leaves both as they are stored.
            if (std::strcmp(field.name, "RxSize") == 0 || std::strcmp(field.name, "DeviceNum") == 0)
                continue;
            written = key.setDWord(field.name, GetField(copy, field)) && written;
        }
        key.close();
    }
    com.m_Settings = copy;
    return written;
}
