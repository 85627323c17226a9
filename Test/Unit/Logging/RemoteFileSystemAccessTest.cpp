/*
 * Sends framed MessagePack commands to RemoteFileSystemAccess::processingMsgPack and checks two
 * things: the reply sent over the debug UART and what happens in the host folder behind a
 * TempVolume. The __wrap_ functions catch the UART send and the file system set-up, recording each
 * reply and each volume number in globals that SetUp clears. frame() wraps a payload from named()
 * or chunk() in a start byte, a length and a sum. Seen here, command 1 turns the debug switch off
 * and 2 turns it on, 17 makes a directory, 18 removes one, 33 deletes a file, 34 writes one chunk,
 * and 49 sets the volume up again. Later tests check that refused, random, over-capacity and
 * symlinked requests leave everything outside the volume as it was.
 */
#include "RemoteFileSystemAccess.h"

#include "BSP.h"
#include "CRC16Checksum.h"
#include "LogHandler.h"
#include "MsgPackWriter.h"
#include "TempVolume.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

using Hmi::Analysis::Logging::LogHandler;
using Hmi::Analysis::Logging::RemoteFileSystemAccess;

namespace {

// These are free globals because the extern "C" hooks below cannot reach the fixture.
std::vector<std::vector<uint8_t>> responses;
std::vector<unsigned> initFsCalls;

} // namespace

extern "C" {
// Records each reply frame in the order it was sent; lastResponse reads the newest one.
int __wrap_BSP_DebugUart_TransmitData(const uint8_t* data, unsigned short length)
{
    responses.emplace_back(data, data + length);
    return 0;
}

// Records the volume number of each set-up request and reports success.
bool __wrap_BSP_InitFS(unsigned char volume)
{
    initFsCalls.push_back(volume);
    return true;
}
}

namespace {

using Bytes = std::vector<uint8_t>;

// Start byte, length, payload, big-endian sum of all bytes before the sum.
Bytes frame(const Bytes& payload, int lengthByte = -1)
{
    // A lengthByte of 0 or more replaces the real length, so a test can build a frame whose length
    // is wrong. For example, payload {0x01} gives A5 01 01 followed by the sum 0xA5+0x01+0x01 =
    // 0x00A7, sent as 00 A7.
    Bytes bytes{0xA5, static_cast<uint8_t>(lengthByte < 0 ? payload.size() : static_cast<size_t>(lengthByte))};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    uint16_t sum = 0;
    for (const uint8_t b : bytes) {
        sum = static_cast<uint16_t>(sum + b);
    }
    bytes.push_back(static_cast<uint8_t>(sum >> 8));
    bytes.push_back(static_cast<uint8_t>(sum & 0xFF));
    return bytes;
}

// The reply frame that each answered command is compared with: 0xFF, length 2, a checksum flag, a
// success flag, then the big-endian sum of those four bytes. For example, response(true, true)
// sums 0xFF+2+1+1 = 0x103 and gives FF 02 01 01 01 03.
Bytes response(bool checksumOk, bool success)
{
    const uint16_t sum = static_cast<uint16_t>(0xFF + 0x02 + (checksumOk ? 1 : 0) + (success ? 1 : 0));
    return {0xFF, 0x02, uint8_t(checksumOk ? 1 : 0), uint8_t(success ? 1 : 0), uint8_t(sum >> 8), uint8_t(sum & 0xFF)};
}

Bytes named(uint32_t command, const std::string& name)
{
    return MsgPackWriter().array(2).uint(command).str(name).bytes();
}

Bytes chunk(uint32_t number, uint32_t count, const std::string& name, const std::string& data, int64_t crc = -1)
{
    MsgPackWriter w;
    // Command 34 carries the chunk number, the chunk count, the file name and the data. The CRC is
    // added as a sixth element only when crc is 0 or more.
    w.array(crc < 0 ? 5 : 6).uint(34).uint(number).uint(count).str(name).bin(data);
    if (crc >= 0) {
        w.uint(static_cast<uint64_t>(crc));
    }
    return w.bytes();
}

// Every host path below the volume's parent with its size: a change anywhere shows.
std::map<std::string, uintmax_t> snapshot(const std::string& base)
{
    std::map<std::string, uintmax_t> entries;
    // Directories are recorded with size 0, so any file that is added, removed or changes size
    // makes two snapshots differ.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base)) {
        entries[entry.path().string()] = entry.is_regular_file() ? entry.file_size() : 0;
    }
    return entries;
}

class RemoteFileSystemAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        responses.clear();
        initFsCalls.clear();
    }
    // The debug switch lives in static LogHandler state, and ChecksumAndLogSwitch turns it off.
    // Turning it back on here keeps later tests from depending on test order.
    void TearDown() override { LogHandler::setSwitchLog(true); }

    bool send(Bytes bytes) { return access.processingMsgPack(bytes.data(), static_cast<unsigned int>(bytes.size())); }

    Bytes lastResponse() const { return responses.empty() ? Bytes{} : responses.back(); }

    TempVolume volume;
    RemoteFileSystemAccess access;
};

TEST_F(RemoteFileSystemAccessTest, ChecksumAndLogSwitch)
{
    Bytes bad = frame(MsgPackWriter().array(1).uint(17).bytes());
    // Flipping the low bit of the sum gives a refusal with both flags 0: FF 02 00 00 followed by
    // the sum 0x0101.
    bad.back() ^= 0x01;
    EXPECT_FALSE(send(bad));
    EXPECT_EQ((Bytes{0xFF, 0x02, 0x00, 0x00, 0x01, 0x01}), lastResponse());

    responses.clear();
    // The log-switch commands send no reply at all, yet they still return true.
    EXPECT_TRUE(send(frame(MsgPackWriter().array(1).uint(1).bytes())));
    EXPECT_TRUE(responses.empty());
    EXPECT_FALSE(LogHandler::getSwitchDebug());
    EXPECT_TRUE(send(frame(MsgPackWriter().array(1).uint(2).bytes())));
    EXPECT_TRUE(responses.empty());
    EXPECT_TRUE(LogHandler::getSwitchDebug());
}

TEST_F(RemoteFileSystemAccessTest, DirectoriesAndFiles)
{
    EXPECT_TRUE(send(frame(named(17, "logs"))));
    EXPECT_EQ(response(true, true), lastResponse());
    EXPECT_TRUE(std::filesystem::is_directory(volume.hostPath("\\logs")));

    // An existing directory is kept as it is.
    volume.writeFile("\\logs\\keep.txt", "x");
    // Making a directory that already exists succeeds and leaves its contents in place.
    EXPECT_TRUE(send(frame(named(17, "logs"))));
    EXPECT_EQ(response(true, true), lastResponse());
    EXPECT_TRUE(volume.hostExists("\\logs\\keep.txt"));

    std::filesystem::remove(volume.hostPath("\\logs\\keep.txt"));
    EXPECT_TRUE(send(frame(named(18, "logs"))));
    EXPECT_EQ(response(true, true), lastResponse());
    EXPECT_FALSE(volume.hostExists("\\logs"));
    // Removing a directory that is already gone is still answered as success. The same holds for
    // deleting an absent file below.
    EXPECT_TRUE(send(frame(named(18, "logs"))));
    EXPECT_EQ(response(true, true), lastResponse());

    volume.writeFile("\\old.bin", "abc");
    EXPECT_TRUE(send(frame(named(33, "old.bin"))));
    EXPECT_EQ(response(true, true), lastResponse());
    EXPECT_FALSE(volume.hostExists("\\old.bin"));
    EXPECT_TRUE(send(frame(named(33, "old.bin"))));
    EXPECT_EQ(response(true, true), lastResponse());

    // Command 49 needs no name; it asks BSP_InitFS for volume 1 exactly once.
    EXPECT_TRUE(send(frame(MsgPackWriter().array(1).uint(49).bytes())));
    EXPECT_EQ(std::vector<unsigned>{1}, initFsCalls);
    EXPECT_EQ(response(true, true), lastResponse());

    // Unknown commands pass the checksum but are answered as failed.
    for (const uint32_t command : {20u, 50u, 255u}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(send(frame(named(command, "logs"))));
        EXPECT_EQ(response(true, false), lastResponse());
    }
}

TEST_F(RemoteFileSystemAccessTest, FileInChunks)
{
    const std::string a(100, 'a');
    const std::string b(100, 'b');
    const std::string c(10, 'c');
    const std::string whole = a + b + c;
    // The CRC-16/CCITT is taken over the whole file. Only the last chunk carries it.
    const uint16_t crc = CRC16Checksum::crc16_ccitt(whole.data(), static_cast<unsigned int>(whole.size()));

    // The 500 z bytes already in the file must not survive: after the three chunks the file holds
    // exactly the 210 new bytes.
    volume.writeFile("\\data.bin", std::string(500, 'z'));
    EXPECT_TRUE(send(frame(chunk(1, 3, "data.bin", a))));
    EXPECT_EQ(response(true, true), lastResponse());
    EXPECT_TRUE(send(frame(chunk(2, 3, "data.bin", b))));
    EXPECT_TRUE(send(frame(chunk(3, 3, "data.bin", c, crc))));
    EXPECT_EQ(response(true, true), lastResponse());
    EXPECT_EQ(whole, volume.readFile("\\data.bin"));

    EXPECT_TRUE(send(frame(chunk(1, 3, "wrong.bin", a))));
    EXPECT_TRUE(send(frame(chunk(2, 3, "wrong.bin", b))));
    // A wrong CRC on the last chunk is answered as failed, but the 210 bytes that were written
    // stay in the file.
    EXPECT_FALSE(send(frame(chunk(3, 3, "wrong.bin", c, crc ^ 0x1))));
    EXPECT_EQ(response(true, false), lastResponse());
    EXPECT_EQ(whole, volume.readFile("\\wrong.bin"));

    // A last chunk without its CRC fails before the file is touched.
    EXPECT_FALSE(send(frame(chunk(1, 1, "nocrc.bin", a))));
    EXPECT_FALSE(volume.hostExists("\\nocrc.bin"));
}

TEST_F(RemoteFileSystemAccessTest, RefusedFramesTouchNothing)
{
    volume.writeFile("\\x", "keep");
    std::filesystem::create_directory(volume.baseDirectory() + "/outside");
    // The snapshot covers the base folder, including outside, so any write that escapes the volume
    // shows up too.
    const auto before = snapshot(volume.baseDirectory());

    const std::string longName(300, 'n');
    const Bytes fitting = named(17, "dir");
    Bytes pastChecksum = frame(fitting);
    // The length is one more than the payload, so it reaches into the first sum byte. The sum is
    // then recomputed over the changed header.
    pastChecksum[1] = static_cast<uint8_t>(fitting.size() + 1);
    {
        // Keep the sum right so only the length is wrong.
        uint16_t sum = 0;
        for (size_t i = 0; i + 2 < pastChecksum.size(); ++i) {
            sum = static_cast<uint16_t>(sum + pastChecksum[i]);
        }
        pastChecksum[pastChecksum.size() - 2] = static_cast<uint8_t>(sum >> 8);
        pastChecksum[pastChecksum.size() - 1] = static_cast<uint8_t>(sum & 0xFF);
    }
    // Only "one byte" has checksumOk false, since one byte cannot hold a sum. "three bytes" passes
    // the sum (0x01 matches 00 01) but has no 0xA5 start byte. Every other case is a well-summed
    // frame that the parser or the name checks must refuse.
    const struct
    {
        const char* what;
        Bytes bytes;
        bool checksumOk;
    } cases[] = {
        {"three bytes", {0x01, 0x00, 0x01}, true},
        {"one byte", {0x00}, false},
        {"length byte 0x80", frame(fitting, 0x80), true},
        {"length past the checksum", pastChecksum, true},
        {"parent name", frame(named(17, "../outside2")), true},
        {"backslash name", frame(named(17, "a\\b")), true},
        {"dot dot", frame(named(18, "..")), true},
        {"dot", frame(named(33, ".")), true},
        {"slash in file name", frame(named(33, "../outside")), true},
        {"empty name", frame(named(17, "")), true},
        {"name of 300 bytes", frame(named(17, longName)), true},
        {"bin of 300 bytes", frame(chunk(1, 2, "big.bin", std::string(300, 'b'))), true},
        {"chunk 0", frame(chunk(0, 2, "zero.bin", "data")), true},
        {"chunk past the count", frame(chunk(3, 2, "past.bin", "data")), true},
        {"name is a number", frame(MsgPackWriter().array(2).uint(17).uint(5).bytes()), true},
        {"empty payload", frame({}), true},
        {"not an array", frame(MsgPackWriter().uint(17).bytes()), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        responses.clear();
        Bytes bytes = c.bytes;
        // Each case must return false and send exactly the failure reply with its expected
        // checksum flag.
        EXPECT_FALSE(access.processingMsgPack(bytes.data(), static_cast<unsigned int>(bytes.size())));
        EXPECT_EQ(response(c.checksumOk, false), lastResponse());
    }
    // No refused frame may have created, removed or resized anything in the tree.
    EXPECT_EQ(before, snapshot(volume.baseDirectory()));
}

// Random and mutated frames, most with a repaired sum so that they reach the parser.
TEST_F(RemoteFileSystemAccessTest, RandomFramesStayInside)
{
    std::filesystem::create_directory(volume.baseDirectory() + "/outside");
    // A fixed seed makes the 20000 frames the same on every run, so a failure can be reproduced.
    std::mt19937 random(4711);
    const std::vector<Bytes> seeds = {named(17, "d"),
                                      named(18, "d"),
                                      named(33, "f"),
                                      chunk(1, 2, "f", "abcdef"),
                                      chunk(2, 2, "f", "gh", 0x1234),
                                      MsgPackWriter().array(1).uint(49).bytes()};
    for (int round = 0; round < 20000; ++round) {
        Bytes bytes;
        // One round in four sends up to 139 fully random bytes. The rest take a seed frame, change
        // 1 to 4 of its bytes, and cut it short in about 3 of 8 rounds. In 7 of 8 rounds that
        // still have two bytes, they rewrite the sum so the frame gets past the checksum to the
        // parser.
        if (round % 4 == 0) {
            bytes.resize(random() % 140);
            for (uint8_t& b : bytes) {
                b = static_cast<uint8_t>(random());
            }
        } else {
            bytes = frame(seeds[random() % seeds.size()]);
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i) {
                bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
            }
            if (random() % 4 != 0 && random() % 2 == 0) {
                bytes.resize(random() % (bytes.size() + 1));
            }
            if (bytes.size() >= 2 && random() % 8 != 0) {
                uint16_t sum = 0;
                for (size_t i = 0; i + 2 < bytes.size(); ++i) {
                    sum = static_cast<uint16_t>(sum + bytes[i]);
                }
                bytes[bytes.size() - 2] = static_cast<uint8_t>(sum >> 8);
                bytes[bytes.size() - 1] = static_cast<uint8_t>(sum & 0xFF);
            }
        }
        // An empty frame is passed as nullptr with length 0.
        access.processingMsgPack(bytes.empty() ? nullptr : bytes.data(), static_cast<unsigned int>(bytes.size()));
    }
    // Only target and outside may be left in the base folder, and outside must still be empty: no
    // frame reached a path outside the volume.
    for (const auto& entry : std::filesystem::directory_iterator(volume.baseDirectory())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "target" || name == "outside") << name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(volume.baseDirectory() + "/outside"));
}

// The flash holds 6 MiB: a write that does not fit is answered as failed, and nothing
// below the volume leads out of it.
TEST_F(RemoteFileSystemAccessTest, WritesEndAtTheCapacityAndAtLinks)
{
    // 6291456 bytes is 6 MiB. The filler leaves 250 bytes free, so chunks 1 and 2 fit (200 bytes),
    // while chunk 3 would need 300 and is refused, as are chunks 4 and 5.
    const uint64_t capacity = 6291456;
    volume.writeFile("\\filler.bin", std::string(capacity - 250, 'f'));
    const std::string data(100, 'd');
    EXPECT_TRUE(send(frame(chunk(1, 10, "log.bin", data))));
    EXPECT_TRUE(send(frame(chunk(2, 10, "log.bin", data))));
    for (uint32_t number = 3; number <= 5; ++number) {
        EXPECT_FALSE(send(frame(chunk(number, 10, "log.bin", data)))) << number;
        EXPECT_EQ(response(true, false), lastResponse());
    }
    uint64_t held = 0;
    // Whatever was written in part, the regular files below the volume root must not add up to
    // more than the capacity.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(volume.hostPath(""))) {
        held += entry.is_regular_file() ? entry.file_size() : 0;
    }
    EXPECT_LE(held, capacity);
    std::filesystem::remove(volume.hostPath("\\filler.bin"));

    const std::string outside = volume.baseDirectory() + "/outside";
    std::filesystem::create_directory(outside);
    // Places an empty kept.bin in outside, so the file link below has a real target to write
    // through.
    volume.writeFile("\\..\\outside\\kept.bin", "");
    std::filesystem::create_directory_symlink(outside, volume.hostPath("\\linkdir"));
    std::filesystem::create_symlink(outside + "/kept.bin", volume.hostPath("\\link.bin"));
    const auto before = snapshot(outside);
    // A chunk written to a file link and a directory made through a directory link are both
    // refused, and nothing below outside changes.
    EXPECT_FALSE(send(frame(chunk(1, 2, "link.bin", data))));
    EXPECT_FALSE(send(frame(named(17, "linkdir"))));
    EXPECT_EQ(response(true, false), lastResponse());
    EXPECT_EQ(before, snapshot(outside));
}

} // namespace
