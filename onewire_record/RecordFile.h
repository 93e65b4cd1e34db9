// Record files (.owi): exactly the 40 bytes of a record, byte 0 first, with
// no header or trailer.
#pragma once

#include "OneWireRecord.h"

#include <string>

// Reads the 40 bytes of the record file `path` into `out`. False, with
// `out` untouched and `reason` saying why, when the file cannot be read, is
// no regular file or does not hold exactly 40 bytes.
bool ReadRecordFile(const std::string &path, OneWireRecord &out, std::string &reason);
// Writes the record's 40 bytes as they stand (byte 39 is not recomputed).
// The file is replaced whole: a failed save keeps the old file.
bool WriteRecordFile(const std::string &path, const OneWireRecord &record);
