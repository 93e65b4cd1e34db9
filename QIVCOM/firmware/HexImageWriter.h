// Writes the image that an upload reads back from a module as an Intel HEX
// file: 16 data bytes per record, CR LF line ends, upper-case digits.
//
// The upload dialog holds one: it opens the file when the upload starts,
// appends each word it reads and starts a new record whenever one is full.
// Every record carries its true byte count and checksum, also the last one of
// an upload that ended early; a record with no bytes is never written. The
// file begins with the extended-address record of segment 0; later segments
// get an extended linear address record (type 04) in front of their first
// data, so that other tools place the data where the module held it.
#pragma once

#include "firmware/FileMessage.h"
#include "firmware/ImageAddress.h"

#include <array>
#include <cstdint>
#include <string>

class CHexImageWriter {
public:
    static constexpr std::size_t kRecordBytes = 16;

    explicit CHexImageWriter(FileMessage message = {});
    // Closes an open file as it is, without the end record.
    ~CHexImageWriter();
    CHexImageWriter(const CHexImageWriter &) = delete;
    CHexImageWriter &operator=(const CHexImageWriter &) = delete;

    void SetPath(std::string path) { m_Path = std::move(path); }
    const std::string &Path() const { return m_Path; }

    // op 1: creates (truncates) the file at the path, writes the first
    //       extended-address record and begins a data record at address 0.
    // op 0: writes the current data record and begins the next one at the
    //       current address.
    // op 2: the same, where the current address lies in a new segment.
    // op -1: writes the current data record and the end record and closes
    //       the file; nothing when no file is open.
    // 0, or -1 when no file is open (ops 0 and 2) or the file could not be
    // created or written: then a message has been shown and the file closed.
    int WriteRecord(int op);

    // Appends the word's four bytes to the current record, least significant
    // first; true when the record is full.
    bool AppendWord(uint32_t word);

    bool IsOpen() const { return m_File >= 0; }
    ImageAddress &Address() { return m_Address; }
    const ImageAddress &Address() const { return m_Address; }

private:
    int Open();
    bool FinishRecord();
    void BeginRecord();
    bool WriteHexRecord(uint8_t type, uint16_t offset, const uint8_t *data, std::size_t count);
    bool WriteText(const std::string &text);
    int Fail(int error);
    void CloseFile();

    FileMessage m_Message;
    std::string m_Path;
    int m_File = -1;
    ImageAddress m_Address;
    // The data record under construction: its first byte's address and the
    // bytes appended so far.
    uint32_t m_RecordAddress = 0;
    std::array<uint8_t, kRecordBytes> m_RecordData{};
    std::size_t m_RecordCount = 0;
    // Upper 16 bits of the addresses that the file's last extended-address
    // record set.
    uint32_t m_Segment = 0;
};
