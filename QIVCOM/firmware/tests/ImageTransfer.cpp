/*
 * Reproduces how the transfer dialogs drive the image reader and writer. ReadImage opens the
 * reader and pulls words until NextWord stops. It logs every byte with its address, and the high
 * half of each address that starts a new segment, then closes the file. WriteUpload packs image
 * bytes into words and writes a record whenever the writer reports a full one. TestBytes and
 * RecordMessages give the tests data and a message sink.
 */
#include "ImageTransfer.h"

ReadImageResult ReadImage(CHexImageReader &reader) {
    ReadImageResult result;
    result.open = reader.ReadRecord(1);
    if (result.open != 0)
        return result;
    for (;;) {
        int length = reader.NextWord();
        // A length of 0 is the end of the image and -1 a malformed file; either one is kept in end
        // and stops the loop.
        if (length <= 0) {
            result.end = length;
            break;
        }
        uint32_t address = reader.Address().Current();
        uint32_t word = reader.CurrentWord();
        if (reader.Address().StartsNewSegment())
            result.segments.push_back(address & 0xFFFF0000u);
        for (int i = 0; i < 4; ++i) {
            // Bytes come lowest first: 0xFFFF3412 with length 2 gives 0x12, then 0x34, and its
            // unused 0xFF bytes keep paddedWithFF true.
            uint8_t byte = static_cast<uint8_t>(word >> (8 * i));
            if (i < length)
                result.bytes.emplace_back(address + static_cast<uint32_t>(i), byte);
            else if (byte != 0xFF)
                result.paddedWithFF = false;
        }
        result.wordLengths.push_back(length);
        reader.Address().Advance(static_cast<uint32_t>(length));
    }
    reader.ReadRecord(-1);
    return result;
}

int WriteUpload(CHexImageWriter &writer, const std::vector<uint8_t> &image, uint32_t lastAddress,
                std::size_t stopAfter) {
    int status = writer.WriteRecord(1);
    if (status != 0)
        return status;
    uint32_t bytesRead = 0;
    for (std::size_t words = 0;; ++words) {
        if (stopAfter != 0 && words == stopAfter)
            return writer.WriteRecord(-1);
        uint32_t address = writer.Address().Current();
        uint32_t word = 0;
        for (uint32_t i = 0; i < 4; ++i)
            word |= static_cast<uint32_t>(address + i < image.size() ? image[address + i] : 0xFF) << (8 * i);
        writer.Address().Advance(4);
        bytesRead += 4;
        // A record that is full goes out first, then the end when the last
        // address is reached: the writer must not leave an extended address
        // without data behind the last record.
        if (writer.AppendWord(word)) {
            status = writer.WriteRecord(writer.Address().StartsNewSegment() ? 2 : 0);
            if (status != 0)
                return status;
        }
        if (bytesRead >= lastAddress)
            return writer.WriteRecord(-1);
    }
}

std::vector<uint8_t> TestBytes(std::size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    // With seed 0 the state starts at 1, because a state of 0 would make every byte 0.
    uint32_t state = seed * 2654435761u + 1;
    for (auto &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<uint8_t>(state >> 8);
    }
    return bytes;
}

FileMessage RecordMessages(std::vector<ShownMessage> &messages) {
    // Captures by reference, so messages must outlive the returned sink.
    return [&messages](const std::string &text, const std::string &caption) {
        messages.push_back({text, caption});
    };
}
