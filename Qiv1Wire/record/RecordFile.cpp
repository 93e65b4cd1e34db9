/*
 * Loads and saves a 1-Wire record as a file that holds exactly its raw bytes. The read loops until
 * the record is full, the file ends or an error comes, and only a full record reaches the caller.
 */
#include "RecordFile.h"

#include "sys/files.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool ReadRecordFile(const std::string &path, OneWireRecord &out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Into scratch first: a short or failed read changes nothing.
    OneWireRecord scratch;
    size_t got = 0;
    while (got < ONEWIRE_RECORD_SIZE) {
        ssize_t r = ::read(fd, scratch.bytes.data() + got, ONEWIRE_RECORD_SIZE - got);
        // A read interrupted by a signal is tried again instead of counting as a failure.
        if (r < 0 && errno == EINTR)
            continue;
        // 0 means end of file, so a file shorter than a record fails. A negative result other than
        // EINTR fails too.
        if (r <= 0)
            break;
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    if (got < ONEWIRE_RECORD_SIZE)
        return false;
    out = scratch;
    return true;
}

bool WriteRecordFile(const std::string &path, const OneWireRecord &record) {
    // The file holds the record's bytes and nothing more, which is the form ReadRecordFile
    // expects.
    return sys::replaceFile(path, std::string(record.bytes.begin(), record.bytes.end()),
                            sys::FileAccess::Document);
}
