// The way the transfer dialogs drive the image reader and writer, so that the
// tests see the files as a download or an upload would.
#pragma once

#include "firmware/HexImageReader.h"
#include "firmware/HexImageWriter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ReadImageResult {
    int open = 0; // result of the reader's open
    int end = 0;  // last result of NextWord: 0 end of the image, -1 malformed
    std::vector<std::pair<uint32_t, uint8_t>> bytes; // address and byte, in the order handed out
    std::vector<int> wordLengths;
    std::vector<uint32_t> segments; // the segments whose extended address a download sends
    bool paddedWithFF = true;       // every word's unused high bytes were 0xFF
};

// Opens the reader's file and takes every word as a download does, advancing
// the address after each; closes the file again.
ReadImageResult ReadImage(CHexImageReader &reader);

// Runs an upload of `image` (read from address 0 in 4-byte words) into the
// writer's file until the bytes read reach `lastAddress`, or until `stopAfter`
// words when that is not 0 (a terminated upload). Returns the last writer
// result other than 0, or 0.
int WriteUpload(CHexImageWriter &writer, const std::vector<uint8_t> &image, uint32_t lastAddress,
                std::size_t stopAfter = 0);

// A message box the reader or writer asked for.
struct ShownMessage {
    std::string text;
    std::string caption;
};

// A sink that keeps every message in `messages`.
FileMessage RecordMessages(std::vector<ShownMessage> &messages);

// Deterministic bytes that are not a simple pattern.
std::vector<uint8_t> TestBytes(std::size_t size, uint32_t seed);
