#include "usb/device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>

namespace usb {
namespace {

// Orders names as a person would: runs of digits compare by value, so that
// "qiv2" comes before "qiv10".
bool naturalLess(const std::string &a, const std::string &b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            // Compare by value without overflow: drop leading zeros, then the
            // longer run is larger, else compare digit by digit.
            std::string_view da(a.data() + i, ei - i), db(b.data() + j, ej - j);
            da.remove_prefix(std::min(da.find_first_not_of('0'), da.size()));
            db.remove_prefix(std::min(db.find_first_not_of('0'), db.size()));
            if (da.size() != db.size())
                return da.size() < db.size();
            if (da != db)
                return da < db;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // A name that is a prefix of the other comes first; names equal by value
    // ("qiv1", "qiv01") still need a strict order.
    if ((i == a.size()) != (j == b.size()))
        return i == a.size();
    return a < b;
}

} // namespace

std::string deviceFolder() {
    const char *folder = std::getenv("QIV_USB_DIR");
    return folder && *folder ? folder : "/run/qiv/usb";
}

std::vector<std::string> enumerate(const char *guid) {
    std::vector<std::string> names;
    if (!guid || strcasecmp(guid, QIV_GUID) != 0)
        return names;
    const std::string folder = deviceFolder();
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        // A node may be a link to the real device, so look at what it names.
        struct stat st {};
        if (::stat((folder + "/" + entry->d_name).c_str(), &st) == 0 &&
            (S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode)))
            names.push_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), naturalLess);
    for (std::string &name : names)
        name = folder + "/" + name;
    return names;
}

} // namespace usb
