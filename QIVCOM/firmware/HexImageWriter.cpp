/*
 * Turns the words of an upload into Intel HEX text written straight to a POSIX file descriptor.
 * AppendWord collects bytes in a 16-byte buffer. FinishRecord emits that buffer as a data record,
 * first writing a type 04 record when the upper 16 address bits differ from those last written.
 * WriteHexRecord formats every record and hands it to WriteText. Any write failure goes through
 * Fail, which closes the descriptor and shows one message, so callers only pass -1 on.
 * WriteRecord(1) must come first; otherwise the other ops find no file.
 */
#include "firmware/HexImageWriter.h"

#include "firmware/HexDigits.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The file opens with a type 02 record, and later segments are announced with type 04.
constexpr uint8_t kDataRecord = 0x00;
constexpr uint8_t kEndRecord = 0x01;
constexpr uint8_t kSegmentRecord = 0x02;
constexpr uint8_t kLinearRecord = 0x04;

void AppendHexByte(std::string &text, unsigned byte) {
    text += HexChar((byte >> 4) & 0xF);
    text += HexChar(byte & 0xF);
}
} // namespace

CHexImageWriter::CHexImageWriter(FileMessage message) : m_Message(std::move(message)) {}

CHexImageWriter::~CHexImageWriter() {
    CloseFile();
}

int CHexImageWriter::WriteRecord(int op) {
    if (op == 1)
        return Open();
    if (op != 0 && op != 2 && op != -1)
        return -1;
    if (!IsOpen())
        return op == -1 ? 0 : -1;
    // A failed write has already closed the file and shown its message, so -1 is passed on
    // unchanged.
    if (!FinishRecord())
        return -1;
    if (op != -1) {
        // Ops 0 and 2 act alike, because FinishRecord writes any needed extended address itself.
        BeginRecord();
        return 0;
    }
    if (!WriteHexRecord(kEndRecord, 0, nullptr, 0))
        return -1;
    // The descriptor is cleared before closing so that Fail's CloseFile cannot close it a second
    // time.
    int file = m_File;
    m_File = -1;
    if (::close(file) != 0)
        return Fail(errno);
    return 0;
}

bool CHexImageWriter::AppendWord(uint32_t word) {
    // A caller that did not start a new record after a full one would
    // otherwise lose bytes: write the full record out and go on behind it.
    if (m_RecordCount == kRecordBytes && IsOpen())
        FinishRecord();
    for (unsigned i = 0; i < 4 && m_RecordCount < kRecordBytes; ++i)
        m_RecordData[m_RecordCount++] = static_cast<uint8_t>(word >> (8 * i));
    return m_RecordCount == kRecordBytes;
}

int CHexImageWriter::Open() {
    CloseFile();
    m_Address.Reset();
    m_File = ::open(m_Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_File < 0) {
        ReportFileError(m_Message, OpenFailureText(errno));
        return -1;
    }
    const uint8_t segment[2] = {0, 0};
    if (!WriteHexRecord(kSegmentRecord, 0, segment, sizeof segment))
        return -1;
    m_Segment = 0;
    BeginRecord();
    return 0;
}

bool CHexImageWriter::FinishRecord() {
    if (m_RecordCount == 0)
        return true;
    // Example: a record at 0x00010000 is in segment 1, which gives ':020000040001F9' ahead of its
    // data.
    uint32_t segment = m_RecordAddress >> 16;
    if (segment != m_Segment) {
        const uint8_t value[2] = {static_cast<uint8_t>(segment >> 8), static_cast<uint8_t>(segment)};
        if (!WriteHexRecord(kLinearRecord, 0, value, sizeof value))
            return false;
        m_Segment = segment;
    }
    if (!WriteHexRecord(kDataRecord, static_cast<uint16_t>(m_RecordAddress), m_RecordData.data(),
                        m_RecordCount))
        return false;
    // Advancing lets AppendWord flush a full record and keep filling behind it without
    // BeginRecord.
    m_RecordAddress += static_cast<uint32_t>(m_RecordCount);
    m_RecordCount = 0;
    return true;
}

void CHexImageWriter::BeginRecord() {
    m_RecordAddress = m_Address.Current();
    m_RecordCount = 0;
}

// ':' count address type data checksum CR LF; the checksum makes the sum of
// all the record's bytes 0 modulo 256.
bool CHexImageWriter::WriteHexRecord(uint8_t type, uint16_t offset, const uint8_t *data, std::size_t count) {
    std::string text = ":";
    unsigned sum = 0;
    auto put = [&](unsigned byte) {
        AppendHexByte(text, byte);
        sum += byte;
    };
    put(static_cast<unsigned>(count));
    put(offset >> 8u);
    put(offset & 0xFFu);
    put(type);
    for (std::size_t i = 0; i < count; ++i)
        put(data[i]);
    // Example: the end record sums to 0x01, so its checksum is 0x100 - 0x01 = 0xFF.
    AppendHexByte(text, (0x100 - (sum & 0xFF)) & 0xFF);
    text += "\r\n";
    return WriteText(text);
}

bool CHexImageWriter::WriteText(const std::string &text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(m_File, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of no bytes counts as EIO, so the loop cannot spin forever.
        if (n <= 0) {
            Fail(n < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int CHexImageWriter::Fail(int error) {
    CloseFile();
    ReportFileError(m_Message, "Unable to write file. " + std::to_string(error));
    return -1;
}

void CHexImageWriter::CloseFile() {
    if (m_File >= 0)
        ::close(m_File);
    m_File = -1;
    // Unwritten bytes are dropped, so a reopened writer starts with an empty record.
    m_RecordCount = 0;
}
