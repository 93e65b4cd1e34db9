/*
 * Reads through sys::readFile into a scratch string and copies into the record only once 40 bytes
 * are there. Saving hands all 40 bytes to sys::replaceFile.
 */
#include "RecordFile.h"

#include "sys/files.h"

#include <algorithm>

bool ReadRecordFile(const std::string &path, OneWireRecord &out, std::string &reason) {
    // Into scratch first: a short or failed read changes nothing.
    std::string bytes;
    if (!sys::readFile(path, bytes, ONEWIRE_RECORD_SIZE, reason))
        return false;
    // Setting `reason` here means every false return carries a reason.
    if (bytes.size() < ONEWIRE_RECORD_SIZE) {
        reason = "file too short";
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), out.bytes.begin());
    return true;
}

bool WriteRecordFile(const std::string &path, const OneWireRecord &record) {
    return sys::replaceFile(path, std::string(record.bytes.begin(), record.bytes.end()),
                            sys::FileAccess::Document);
}
