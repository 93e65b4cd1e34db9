/*
 * Reads and writes IdeLayout's eight numbers and its path in the IDE's registry key. One visitor
 * pairs each field with its value name, so Load and Save use the same names. Load overlays only
 * the values it finds, then falls back to defaults when any number is out of range.
 */
#include "IdeLayout.h"

#include "registry/registry.h"

namespace {

constexpr size_t kMaxPath = 1023;

// The window fields are stored under "WinPos..." names, not under their field names.
template <typename Visit> void visitNumbers(IdeLayout &l, Visit visit) {
    visit("HorBarRatio", l.HorBarRatio);
    visit("VerBarRatio", l.VerBarRatio);
    visit("WinPosLeft", l.WinLeft);
    visit("WinPosTop", l.WinTop);
    visit("WinPosRight", l.WinRight);
    visit("WinPosBottom", l.WinBottom);
    visit("TextBoldOption", l.TextBold);
    visit("TextSizeOption", l.TextSize);
}

} // namespace

bool IdeLayout::Load() {
    registry::Key key;
    if (!key.create(kIdeSettingsKey))
        return false;
    visitNumbers(*this, [&](const char *name, int32_t &field) {
        uint32_t v = 0;
        if (key.queryDWord(name, v))
            field = static_cast<int32_t>(v);
    });
    uint32_t stored = 0;
    // Only the presence of the two values counts here; what they read into stored is discarded.
    HasPlace = key.queryDWord("WinPosLeft", stored) && key.queryDWord("WinPosTop", stored);
    std::string path;
    // A stored path longer than 1023 characters is ignored, and the path already in force stays.
    if (key.queryString("PathName", path) && path.size() <= kMaxPath)
        PathName = path;
    // Signed comparisons: negative values pass.
    if (WinLeft > 10000 || WinTop > 10000 || WinRight > 10000 || WinBottom > 10000 || HorBarRatio > 100 ||
        VerBarRatio > 100) {
        // Assigning a default-built layout also puts HasPlace back to false. Example: a WinRight
        // of 12000 resets all eight numbers, and the window then opens centred.
        IdeLayout defaults;
        defaults.PathName = PathName;
        *this = defaults;
    }
    return true;
}

bool IdeLayout::Save() const {
    registry::Key key;
    if (!key.create(kIdeSettingsKey))
        return false;
    // The visitor takes non-const references, so the const object is visited through a copy.
    IdeLayout copy = *this;
    bool ok = true;
    visitNumbers(copy, [&](const char *name, int32_t &field) {
        // The call comes before "&& ok", so every value is still written after one fails.
        ok = key.setDWord(name, static_cast<uint32_t>(field)) && ok;
    });
    // An empty path writes nothing, which leaves any stored path in place.
    if (!PathName.empty())
        ok = key.setString("PathName", PathName) && ok;
    return ok;
}
