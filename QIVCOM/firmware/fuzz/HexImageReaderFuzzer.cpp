// Feeds arbitrary files to the image reader. Besides crashes and sanitizer
// findings it checks the reader against a plain reference decoder: every
// malformed file must be reported as malformed, every well-formed one read to
// its end, with the same data bytes, in the scan and in the transfer alike.
#include "firmware/HexDigits.h"
#include "firmware/HexImageReader.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// The reference decoder's verdict on a file. Refused means the scan must give -1. Malformed means
// one message and a transfer ending in -1. The data is every data byte, in file order, before the
// end or the first bad record.
struct Expectation {
    bool refused = false;   // not opened at all
    bool malformed = false; // else: read to its end
    std::vector<uint8_t> data;
};

// Turns pairs of hexadecimal digits into bytes. An odd count or any non-digit gives nothing; an
// empty string gives an empty vector.
std::optional<std::vector<uint8_t>> Decode(std::string_view hex) {
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = HexDigitValue(hex[i]);
        int low = HexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return bytes;
}

enum class Kind { Data, End, Skip, Bad };

// One line of an Intel HEX file, as bytes: count, address (2), type, data,
// checksum.
Kind IntelLine(std::string_view line, std::vector<uint8_t> &data) {
    if (line.empty() || line[0] != ':')
        return Kind::Bad;
    auto bytes = Decode(line.substr(1));
    // The count byte must match the record's length exactly: ':00000001FF' decodes to 5 bytes with
    // count 0.
    if (!bytes || bytes->size() < 5 || bytes->size() != 5u + (*bytes)[0])
        return Kind::Bad;
    switch ((*bytes)[3]) {
    case 0:
        data.insert(data.end(), bytes->begin() + 4, bytes->end() - 1);
        return Kind::Data;
    case 1:
        return Kind::End;
    // Extended address records must carry exactly 2 address bytes; types 03 and 05 are skipped at
    // any length.
    case 2:
    case 4:
        return (*bytes)[0] == 2 ? Kind::Skip : Kind::Bad;
    case 3:
    case 5:
        return Kind::Skip;
    default:
        return Kind::Bad;
    }
}

// One line of an S-record file: 'S', type digit, then bytes: count, address,
// data, checksum.
Kind MotorolaLine(std::string_view line, std::vector<uint8_t> &data) {
    if (line.size() < 2 || line[0] != 'S' || line[1] < '0' || line[1] > '9')
        return Kind::Bad;
    auto bytes = Decode(line.substr(2));
    // The S-record count covers address, data and checksum, so there is one more decoded byte than
    // the count.
    if (!bytes || bytes->empty() || (*bytes)[0] < 3 || bytes->size() != 1u + (*bytes)[0])
        return Kind::Bad;
    std::size_t addressBytes = 0;
    switch (line[1]) {
    case '0':
    case '5':
        return Kind::Skip;
    case '7':
    case '8':
    case '9':
        return Kind::End;
    case '1':
    case '2':
    case '3':
        // S1, S2 and S3 carry 2, 3 and 4 address bytes.
        addressBytes = static_cast<std::size_t>(line[1] - '0') + 1;
        break;
    default:
        return Kind::Bad;
    }
    // This is the count byte, the address and the checksum at least: 'S2030000FC' has 4 bytes
    // where S2 needs 5.
    if (bytes->size() < 2 + addressBytes)
        return Kind::Bad;
    data.insert(data.end(), bytes->begin() + 1 + static_cast<std::ptrdiff_t>(addressBytes), bytes->end() - 1);
    return Kind::Data;
}

Expectation Expect(std::string_view file) {
    Expectation expect;
    // Refuses the same files as the reader's refusal tests: fewer than 10 characters, or a first
    // character that is neither ':' nor 'S'.
    if (file.size() < 10 || (file[0] != ':' && file[0] != 'S')) {
        expect.refused = true;
        return expect;
    }
    bool intel = file[0] == ':';
    while (!file.empty()) {
        std::size_t lf = file.find('\n');
        bool ended = lf != std::string_view::npos;
        std::string_view line = file.substr(0, lf);
        file.remove_prefix(ended ? lf + 1 : file.size());
        // A CR is dropped only before an LF; a lone CR stays in the line and fails to decode.
        if (ended && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::vector<uint8_t> data;
        Kind kind = intel ? IntelLine(line, data) : MotorolaLine(line, data);
        if (kind == Kind::End)
            return expect;
        // A record without an LF is malformed unless it is the end record, after which nothing is
        // read.
        if (kind == Kind::Bad || !ended) {
            expect.malformed = true;
            return expect;
        }
        expect.data.insert(expect.data.end(), data.begin(), data.end());
    }
    return expect;
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    // One memory file serves all inputs, and its /proc path lets the reader open it by name.
    static const int file = memfd_create("image", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(file);
    Check(file >= 0);
    // Truncating first keeps bytes of a longer earlier input out of this one.
    Check(ftruncate(file, 0) == 0);
    Check(size == 0 || pwrite(file, data, size, 0) == static_cast<ssize_t>(size));

    Expectation expect = Expect(std::string_view(reinterpret_cast<const char *>(data), size));
    std::vector<std::string> messages;
    CHexImageReader reader([&](const std::string &text, const std::string &) { messages.push_back(text); });
    reader.SetPath(path);

    int scan = reader.ScanFile();
    Check((scan == -1) == expect.refused);
    // Exactly one message after the scan: the refusal, or the malformed record.
    Check(messages.size() == (expect.refused || expect.malformed ? 1u : 0u));
    if (expect.refused)
        return 0;
    // Only the bytes before a bad record are counted.
    Check(reader.TotalSize() == expect.data.size());

    Check(reader.ReadRecord(1) == 0);
    std::vector<uint8_t> words;
    int length = 0;
    while ((length = reader.NextWord()) > 0) {
        Check(length <= 4);
        // Bytes past the word's length must read as 0xFF.
        for (int i = 0; i < 4; ++i) {
            uint8_t byte = static_cast<uint8_t>(reader.CurrentWord() >> (8 * i));
            if (i < length)
                words.push_back(byte);
            else
                Check(byte == 0xFF);
        }
        // The reader leaves advancing the address to its caller, as a transfer does.
        reader.Address().Advance(static_cast<uint32_t>(length));
    }
    Check(length == (expect.malformed ? -1 : 0));
    Check(words == expect.data);
    reader.ReadRecord(-1);
    return 0;
}
