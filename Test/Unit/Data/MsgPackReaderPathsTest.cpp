// The reader decodes items in the memory of the two buffered devices itself and reads
// through cmp otherwise. Both ways must give the same answers: every value, result,
// cursor and error line of each operation, at every offset of documents that hold every
// encoding, strings longer than a file window, and damaged bytes.

#include "CO_DataContainer.h"
#include "DA_MsgPackReader.h"
#include "FS_ExternalBufferDevice.h"
#include "FS_FileReadBuffer.h"
#include "MsgPackWriter.h"
#include "TempVolume.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>

using Hmi::Core::Container::DataContainer;
using Hmi::Core::Data::MsgPackReader;
using Hmi::Core::Data::MsgPackValueTypes;
using Hmi::Core::Filesystem::ExternalBufferDevice;
using Hmi::Core::Filesystem::FileReadBuffer;
using Hmi::Core::Filesystem::IODevice;

namespace {

// Hides a device's kind from the reader, which then reads through cmp only.
class OpaqueDevice : public IODevice
{
public:
    // Every call is forwarded to inner, so bytes, positions and results match the wrapped device.
    // Only the concrete type the reader sees differs. The wrapped device must outlive this
    // wrapper.
    explicit OpaqueDevice(IODevice& inner) : inner(inner) {}
    bool close() override { return inner.close(); }
    bool isOpen() const override { return inner.isOpen(); }
    bool read(char* buffer, const unsigned int& length, unsigned int* count) override
    {
        return inner.read(buffer, length, count);
    }
    bool readInline(const char** data, const unsigned int& length) override { return inner.readInline(data, length); }
    bool skipBytes(const unsigned int& count) override { return inner.skipBytes(count); }
    unsigned int pos() const override { return inner.pos(); }
    bool seek(const unsigned int& position) override { return inner.seek(position); }
    bool clear() override { return inner.clear(); }

private:
    IODevice& inner;
};

// The text has exactly `length` characters, drawn from 'a' to 'z' by `random`. When a NUL lands
// inside, readers see only the part before it.
std::string randomText(std::mt19937& random, size_t length)
{
    std::string text(length, '\0');
    for (char& c : text) {
        c = static_cast<char>('a' + random() % 26);
    }
    // Now and then a NUL inside, which ends the text a reader returns.
    if (length > 2 && random() % 8 == 0) {
        text[random() % length] = '\0';
    }
    return text;
}

// One random value of any encoding; containers hold further values.
void writeValue(MsgPackWriter& w, std::mt19937& random, int depth)
{
    // Only depths 1 and 2 can draw 26 to 29, the container cases. Nesting therefore stops at depth
    // 3.
    const unsigned choice = random() % (depth < 3 ? 30 : 26);
    switch (choice) {
    case 0:
        w.nil();
        break;
    case 1:
        w.boolean(random() % 2 == 0);
        break;
    case 2:
        w.uint(random() % 128);
        break;
    case 3:
        w.u8(static_cast<uint8_t>(random()));
        break;
    case 4:
        w.u16(static_cast<uint16_t>(random()));
        break;
    case 5:
        // Half the time the value lies just above 0x80000000, outside int's range; otherwise it is
        // any 32-bit value.
        w.u32(random() % 2 ? random() : 0x80000000u + random() % 100);
        break;
    case 6:
        w.u64(random());
        break;
    case 7:
        w.sint(-static_cast<int64_t>(1 + random() % 32));
        break;
    case 8:
        w.s8(static_cast<int8_t>(random()));
        break;
    case 9:
        w.s16(static_cast<int16_t>(random()));
        break;
    case 10:
        w.s32(static_cast<int32_t>(random()));
        break;
    case 11:
        w.s64(-static_cast<int64_t>(random()));
        break;
    case 12:
        w.f32(static_cast<float>(random() % 1000) / 8.0f);
        break;
    case 13:
        w.f64(static_cast<double>(random() % 1000) / 8.0);
        break;
    case 14:
    case 15:
        w.str(randomText(random, random() % 32));
        break;
    case 16:
        w.str8(randomText(random, random() % 80));
        break;
    case 17:
        // Lengths are either under 300 or from 4000 to 6999. The long ones exceed the 4096-byte
        // window used in answersThrough and so cross a window border.
        w.str16(randomText(random, random() % 2 ? random() % 300 : 4000 + random() % 3000));
        break;
    case 18:
        w.str32(randomText(random, random() % 70));
        break;
    case 19:
        w.bin(randomText(random, random() % 40));
        break;
    case 20:
        // Payload lengths of 1, 2, 4, 8 or 16 give MessagePack's fixext forms; 7 needs the sized
        // ext form.
        w.ext(static_cast<int8_t>(random()), randomText(random, random() % 4 == 0 ? 1u << (random() % 5) : 7));
        break;
    case 21:
        // 0xC1 is the one MessagePack byte with no meaning, so each reader must reject it in the
        // same way.
        w.raw({0xC1});
        break;
    case 22:
        w.str(randomText(random, 64 + random() % 2));
        break;
    case 23:
        w.uint(random() % 128);
        break;
    case 24:
        w.str(randomText(random, random() % 6));
        break;
    case 25:
        w.u8(static_cast<uint8_t>(random() % 4));
        break;
    default: {
        // Containers hold 0 to 5 entries.
        const uint32_t count = random() % 6;
        switch (choice) {
        case 26:
            w.map(count);
            break;
        case 27:
            w.map16(static_cast<uint16_t>(count));
            break;
        case 28:
            w.array(count);
            break;
        default:
            w.array32(count);
            break;
        }
        // Map cases 26 and 27 need a key and a value per entry, so twice as many values; arrays
        // need one per entry.
        const uint32_t items = choice <= 27 ? 2 * count : count;
        for (uint32_t i = 0; i < items; ++i) {
            writeValue(w, random, depth + 1);
        }
        break;
    }
    }
}

std::string randomDocument(unsigned seed, size_t values)
{
    // The same seed always yields the same document, so each seed's failure repeats exactly.
    std::mt19937 random(seed);
    MsgPackWriter w;
    w.array(static_cast<uint32_t>(values));
    for (size_t i = 0; i < values; ++i) {
        writeValue(w, random, 1);
    }
    return std::string(w.bytes().begin(), w.bytes().end());
}

// Every operation of the reader that decodes at the cursor, tried at one offset; what it
// gave is written to `log` (the error lines go to standard output).
void probe(MsgPackReader& reader, size_t offset, std::ostream& log)
{
    // Each output starts at a sentinel (7, 77, 7.5, true, "untouched"), so the log shows whether a
    // failing call wrote to it.
    const std::function<void()> operations[] = {
        [&] {
            MsgPackValueTypes t = Hmi::Core::Data::MSG_PACK_UNKNOWN;
            log << reader.streamPeekValueType(t) << ' ' << t;
        },
        [&] {
            size_t n = 7;
            log << reader.streamMapValue(n) << ' ' << n;
        },
        [&] {
            size_t n = 7;
            log << reader.streamArrayValue(n) << ' ' << n;
        },
        [&] {
            size_t n = 7;
            log << reader.streamStringSize(n) << ' ' << n;
        },
        [&] {
            char text[70] = "untouched";
            log << reader.streamStringValue(text, sizeof text) << ' ' << text;
        },
        [&] {
            // Static, so the 8000 bytes stay off the stack. They hold the longest str16 written,
            // which is under 7000 characters.
            static char text[8000];
            text[0] = '\0';
            log << reader.streamStringValue(text, sizeof text) << ' ' << text;
        },
        [&] {
            // Nine bytes allow at most eight characters, so the safe read must truncate longer
            // strings.
            char text[9] = "untouche";
            log << reader.streamStringValueSafely(text, sizeof text) << ' ' << text;
        },
        [&] {
            unsigned int v = 77;
            log << reader.streamUintValue(v) << ' ' << v;
        },
        [&] {
            int v = 77;
            log << reader.streamIntValue(v) << ' ' << v;
        },
        [&] {
            float v = 7.5f;
            log << reader.streamFloatValue(v) << ' ' << v;
        },
        [&] {
            bool v = true;
            log << reader.streamBoolValue(v) << ' ' << v;
        },
        [&] {
            DataContainer c;
            log << reader.streamNumericValue(c) << ' ' << c.getType() << ' ' << c.getRawData();
        },
        [&] { log << reader.streamSkipNextTag(); },
        [&] {
            for (uint32_t element : reader.streamArrayInfo()) {
                log << element << ',';
            }
        },
        [&] { log << reader.enterMap(offset); },
        [&] {
            int v = 77;
            // Deriving the key from the offset varies the key looked up across offsets, in the
            // range 0 to 127.
            log << reader.getMapIntValue(static_cast<uint32_t>(offset % 128), v) << ' ' << v;
        },
        [&] {
            char text[16] = "untouched";
            log << reader.getMapStringValue("aa", text, sizeof text) << ' ' << text;
        },
        [&] {
            for (unsigned int v : reader.getUIntArrayValues(static_cast<uint32_t>(offset % 4))) {
                log << v << ',';
            }
        },
    };
    for (const auto& operation : operations) {
        // Each operation starts at the same offset. The cursor it leaves behind is logged after
        // its result, so a moved or restored cursor also shows as a difference.
        reader.setLexerPosition(offset);
        operation();
        log << " @" << reader.getLexerPosition() << '\n';
    }
}

// The log of every operation at every offset, with the error lines, through `device`.
std::string answersThrough(IODevice& device, const std::string& document)
{
    // Each device gets a fresh reader, so neither run inherits cursor or key state from the other.
    MsgPackReader reader;
    EXPECT_TRUE(reader.setDevice(&device));
    std::ostringstream log;
    // Error lines printed by the reader are captured here and appended to the log, so both ways
    // must print the same lines.
    testing::internal::CaptureStdout();
    for (size_t offset = 0; offset <= document.size(); ++offset) {
        // Every offset of the start, then a sample, and every one around a window border.
        const size_t inWindow = offset % 4096;
        // Every offset below 1500 is probed, then every 23rd, plus those within 12 bytes of a
        // multiple of 4096. For example, 4090 (4090 > 4084) and 4100 (4 < 12) are probed, while
        // 4500 is not.
        if (offset < 1500 || offset % 23 == 0 || inWindow < 12 || inWindow > 4084) {
            probe(reader, offset, log);
        }
    }
    // A walk from the start that crosses the file window's borders.
    reader.setLexerPosition(0);
    // Skipping tag after tag until a skip fails records every item boundary. Truncated or damaged
    // documents make the walk end early, and both ways must end at the same place.
    while (reader.streamSkipNextTag()) {
        log << reader.getLexerPosition() << ' ';
    }
    return log.str() + testing::internal::GetCapturedStdout();
}

// The first line where two logs differ, or empty when they agree.
std::string firstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream a(expected);
    std::istringstream b(actual);
    std::string lineA;
    std::string lineB;
    // Both streams are read one line at a time. A log that ends before the other counts as a
    // difference at that line.
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) {
            return "";
        }
        if (moreA != moreB || lineA != lineB) {
            // The first log, from the device wrapped in OpaqueDevice, is labelled cmp; the second
            // is labelled in place.
            return "line " + std::to_string(line) + ": cmp \"" + lineA + "\", in place \"" + lineB + "\"";
        }
    }
}

TEST(MsgPackReaderPaths, InPlaceDecodingAnswersLikeCmpOnEveryDevice)
{
    TempVolume volume;
    // This generator only damages the third document. Documents are built from their own seeds, so
    // they do not depend on it.
    std::mt19937 random(99u);
    for (unsigned seed : {1u, 2u, 3u}) {
        std::string document = randomDocument(seed, 80);
        // The last document is damaged: stray bytes and a cut end.
        if (seed == 3) {
            // Twenty bytes are overwritten at random, then the last fifth is cut off. For example,
            // a 1000-byte document keeps 800 bytes.
            for (int i = 0; i < 20; ++i) {
                document[random() % document.size()] = static_cast<char>(random());
            }
            document.resize(document.size() - document.size() / 5);
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(document.size()) + " bytes");

        // Two devices over the same memory give each run its own position. The second device is
        // wrapped so the reader cannot see its kind and takes the cmp path.
        ExternalBufferDevice memory(&document[0], static_cast<unsigned int>(document.size()));
        ExternalBufferDevice memoryBehind(&document[0], static_cast<unsigned int>(document.size()));
        OpaqueDevice memoryThroughCmp(memoryBehind);
        EXPECT_EQ("", firstDifference(answersThrough(memoryThroughCmp, document), answersThrough(memory, document)));

        volume.writeFile("\\doc.mpk", document);
        FileReadBuffer file("\\doc.mpk", nullptr);
        // A separate buffer on the same file keeps the cmp run's reads independent of the in-place
        // run.
        FileReadBuffer fileBehind("\\doc.mpk", nullptr);
        OpaqueDevice fileThroughCmp(fileBehind);
        EXPECT_EQ("", firstDifference(answersThrough(fileThroughCmp, document), answersThrough(file, document)));
    }
}

} // namespace
