// Reads a firmware image from an Intel HEX or Motorola S-record text file and
// hands it out one word (one to four bytes) at a time, each at its address.
//
// The download dialog holds one: it scans the file before asking the user,
// then opens it again for the transfer and takes word after word. The reader
// accepts records ended by CR LF or by LF alone, and an end record with
// nothing after it; hexadecimal digits of either case. Any other character, a
// count that disagrees with the record's length, an extended address whose
// length is not 2 or an address record too short for its address makes the
// record malformed. Checksums are not verified.
#pragma once

#include "firmware/FileMessage.h"
#include "firmware/ImageAddress.h"

#include <cstdint>
#include <cstdio>
#include <string>

class CHexImageReader {
public:
    // File types, as the download dialog names them to the user.
    static constexpr uint32_t kUnknownFile = 0;
    static constexpr uint32_t kIntelHexFile = 1;
    static constexpr uint32_t kMotorolaFile = 2;

    explicit CHexImageReader(FileMessage message = {});
    ~CHexImageReader();
    CHexImageReader(const CHexImageReader &) = delete;
    CHexImageReader &operator=(const CHexImageReader &) = delete;

    void SetPath(std::string path) { m_Path = std::move(path); }
    const std::string &Path() const { return m_Path; }

    // op 1: (re)opens the path, detects its type and rewinds; 0, or -1 after
    //       a message.
    // op 0: reads up to the next data record that holds a byte; its byte
    //       count, 0 at the end of the image, -1 on a malformed record.
    // op -1: closes the file; 0.
    int ReadRecord(int op);

    // Reads the whole file once to learn its type and its total size. -1 when
    // it cannot be opened; a malformed record stops the scan with a message
    // but still gives 0, so that the user may go on to the bytes before it.
    int ScanFile();

    // Takes the next word from the image into the current word: the number of
    // bytes taken (1 to 4), 0 at the end of the image, -1 on a malformed
    // record. A word never spans two records. The word's address is the
    // current address, which the caller advances once the word is written.
    int NextWord();

    uint32_t FileType() const { return m_FileType; }
    uint32_t TotalSize() const { return m_TotalSize; }
    // First byte in bits 0-7; bytes that the word does not hold are 0xFF.
    uint32_t CurrentWord() const { return m_CurrentWord; }
    ImageAddress &Address() { return m_Address; }
    const ImageAddress &Address() const { return m_Address; }

private:
    enum class LineRead { Ended, Unended, NoMore, Bad };

    int OpenFile();
    void CloseFile();
    LineRead ReadLine();
    int ReadIntelRecord();
    int ReadMotorolaRecord();
    unsigned RecordByte(std::size_t position) const;
    uint32_t RecordNumber(std::size_t position, std::size_t bytes) const;
    bool RecordIsHex(std::size_t from) const;

    FileMessage m_Message;
    std::string m_Path;
    std::FILE *m_File = nullptr;
    uint32_t m_FileType = kUnknownFile;
    ImageAddress m_Address;
    uint32_t m_CurrentWord = 0xFFFFFFFF;
    uint32_t m_TotalSize = 0;
    // The record being read, without its line end; the data bytes are the
    // hexadecimal digits from the data position up to the data end.
    std::string m_Record;
    std::size_t m_DataPosition = 0;
    std::size_t m_DataEnd = 0;
};
