#include "firmware/HexImageReader.h"

#include "firmware/HexDigits.h"

#include "sys/files.h"

#include <cerrno>
#include <stdio.h>
#include <unistd.h>

namespace {
// The longest record either format can hold: an Intel HEX record of 255 data
// bytes (':' and the digits of count, address, type, data and checksum), plus
// the CR of a CR LF line end. A longer line cannot be a record.
constexpr std::size_t kMaxRecordChars = 1 + 2 * (1 + 2 + 1 + 255 + 1) + 1;

// The type is detected from the head of the file; a file shorter than this
// holds no record worth reading.
constexpr std::size_t kDetectChars = 256;
constexpr std::size_t kShortestFile = 10;

// Far more than any module's image as text; a larger file was picked by mistake.
constexpr uint64_t kLargestImageFile = 64 << 20;

// What a record parser returns for a record that carries no image data and
// does not end the image (headers, addresses, counts): read the next one.
constexpr int kNextRecord = -2;

bool IsDecimal(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

CHexImageReader::CHexImageReader(FileMessage message) : m_Message(std::move(message)) {}

CHexImageReader::~CHexImageReader() {
    CloseFile();
}

int CHexImageReader::ReadRecord(int op) {
    if (op == 1)
        return OpenFile();
    if (op == -1) {
        CloseFile();
        return 0;
    }
    if (op != 0 || m_File == nullptr)
        return -1;
    for (;;) {
        // Nothing of an earlier record may be handed out after a failure or
        // the end.
        m_DataPosition = 0;
        m_DataEnd = 0;
        LineRead line = ReadLine();
        if (line == LineRead::NoMore)
            return 0;
        if (line == LineRead::Bad)
            return -1;
        int result = m_FileType == kIntelHexFile ? ReadIntelRecord() : ReadMotorolaRecord();
        // Only the end record may stand without a line end: anything else
        // cut short is a truncated file.
        if (line == LineRead::Unended && result != 0)
            result = -1;
        if (result == -1) {
            m_DataPosition = 0;
            m_DataEnd = 0;
        }
        if (result != kNextRecord)
            return result;
    }
}

int CHexImageReader::ScanFile() {
    m_FileType = kUnknownFile;
    m_TotalSize = 0;
    if (ReadRecord(1) != 0)
        return -1;
    for (;;) {
        int bytes = ReadRecord(0);
        if (bytes <= 0) {
            if (bytes < 0)
                ReportFileError(m_Message, "Error in formating data.");
            break;
        }
        m_TotalSize += static_cast<uint32_t>(bytes);
    }
    ReadRecord(-1);
    return 0;
}

int CHexImageReader::NextWord() {
    m_CurrentWord = 0xFFFFFFFF;
    if (m_DataPosition >= m_DataEnd) {
        int bytes = ReadRecord(0);
        if (bytes <= 0)
            return bytes;
    }
    int taken = 0;
    for (; taken < 4 && m_DataPosition < m_DataEnd; ++taken, m_DataPosition += 2) {
        unsigned shift = 8u * static_cast<unsigned>(taken);
        m_CurrentWord = (m_CurrentWord & ~(0xFFu << shift)) | (RecordByte(m_DataPosition) << shift);
    }
    return taken;
}

int CHexImageReader::OpenFile() {
    CloseFile();
    m_FileType = kUnknownFile;
    // A FIFO or a device never blocks the open nor feeds the reader without
    // end; a folder keeps the system's code.
    std::string reason;
    int fd = sys::openRegularFile(m_Path, kLargestImageFile, reason);
    if (fd < 0) {
        ReportFileError(m_Message, errno == EINVAL || errno == EFBIG ? "Unable to open file: " + reason
                                                                     : OpenFailureText(errno));
        return -1;
    }
    m_File = ::fdopen(fd, "rb");
    if (m_File == nullptr) {
        int error = errno;
        ::close(fd);
        ReportFileError(m_Message, OpenFailureText(error));
        return -1;
    }
    char head[kDetectChars];
    std::size_t got = std::fread(head, 1, sizeof head, m_File);
    if (got < kShortestFile) {
        // A folder, for one, opens but cannot be read: say why.
        int error = std::ferror(m_File) ? errno : 0;
        CloseFile();
        ReportFileError(m_Message, error != 0 ? OpenFailureText(error) : "Unable to open file");
        return -1;
    }
    if (head[0] == ':') {
        m_FileType = kIntelHexFile;
    } else if (head[0] == 'S') {
        m_FileType = kMotorolaFile;
    } else {
        CloseFile();
        ReportFileError(m_Message, "Unable to detect file type.\r\nCurrently only Intel Hex and Motorola S "
                                   "record data file are allowed.");
        return -1;
    }
    if (std::fseek(m_File, 0, SEEK_SET) != 0) {
        int error = errno;
        CloseFile();
        ReportFileError(m_Message, OpenFailureText(error));
        return -1;
    }
    m_Address.Reset();
    m_CurrentWord = 0xFFFFFFFF;
    m_DataPosition = 0;
    m_DataEnd = 0;
    return 0;
}

void CHexImageReader::CloseFile() {
    if (m_File != nullptr)
        std::fclose(m_File);
    m_File = nullptr;
    m_DataPosition = 0;
    m_DataEnd = 0;
}

CHexImageReader::LineRead CHexImageReader::ReadLine() {
    m_Record.clear();
    for (;;) {
        // The file is this reader's alone: no lock per character, which
        // would cost a download more than its hex decoding.
        int c = getc_unlocked(m_File);
        if (c == EOF) {
            if (std::ferror(m_File))
                return LineRead::Bad;
            return m_Record.empty() ? LineRead::NoMore : LineRead::Unended;
        }
        if (c == '\n') {
            if (!m_Record.empty() && m_Record.back() == '\r')
                m_Record.pop_back();
            return LineRead::Ended;
        }
        if (m_Record.size() == kMaxRecordChars)
            return LineRead::Bad;
        m_Record.push_back(static_cast<char>(c));
    }
}

// ':' count(2) address(4) type(2) data(2 x count) checksum(2)
int CHexImageReader::ReadIntelRecord() {
    if (m_Record.size() < 11 || m_Record[0] != ':' || !RecordIsHex(1))
        return -1;
    unsigned count = RecordByte(1);
    if (m_Record.size() != 11 + 2 * count)
        return -1;
    switch (RecordByte(7)) {
    case 0:
        m_Address.SetLow16(static_cast<uint16_t>(RecordNumber(3, 2)));
        if (count == 0)
            return kNextRecord;
        m_DataPosition = 9;
        m_DataEnd = 9 + 2 * count;
        return static_cast<int>(count);
    case 1:
        return 0;
    case 2:
    case 4:
        // Both set the upper 16 bits of the address: the upload writes its
        // first segment as a type 02 record of 0, which means the same either way.
        if (count != 2)
            return -1;
        m_Address.Set(RecordNumber(9, 2) << 16);
        return kNextRecord;
    case 3:
    case 5:
        return kNextRecord; // start addresses: not part of the image
    default:
        return -1;
    }
}

// 'S' type(1) count(2) address(4, 6 or 8) data checksum(2); the count covers
// address, data and checksum.
int CHexImageReader::ReadMotorolaRecord() {
    if (m_Record.size() < 4 || m_Record[0] != 'S' || !IsDecimal(m_Record[1]) || !RecordIsHex(2))
        return -1;
    unsigned count = RecordByte(2);
    if (count < 3 || m_Record.size() != 4 + 2 * count)
        return -1;
    unsigned addressBytes = 0;
    switch (m_Record[1]) {
    case '0': // header
    case '5': // record count
        return kNextRecord;
    case '7':
    case '8':
    case '9':
        return 0; // end records; their start address is not needed
    case '1':
        addressBytes = 2;
        break;
    case '2':
        addressBytes = 3;
        break;
    case '3':
        addressBytes = 4;
        break;
    default:
        return -1; // S4 (reserved) and S6 are no records of a firmware image
    }
    if (count < addressBytes + 1)
        return -1;
    m_Address.Set(RecordNumber(4, addressBytes));
    unsigned bytes = count - addressBytes - 1;
    if (bytes == 0)
        return kNextRecord;
    m_DataPosition = 4 + 2 * addressBytes;
    m_DataEnd = 4 + 2 * (count - 1);
    return static_cast<int>(bytes);
}

unsigned CHexImageReader::RecordByte(std::size_t position) const {
    return static_cast<unsigned>(HexDigitValue(m_Record[position]) * 16 +
                                 HexDigitValue(m_Record[position + 1]));
}

uint32_t CHexImageReader::RecordNumber(std::size_t position, std::size_t bytes) const {
    uint32_t number = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        number = (number << 8) | RecordByte(position + 2 * i);
    return number;
}

bool CHexImageReader::RecordIsHex(std::size_t from) const {
    for (std::size_t i = from; i < m_Record.size(); ++i)
        if (HexDigitValue(m_Record[i]) < 0)
            return false;
    return true;
}
