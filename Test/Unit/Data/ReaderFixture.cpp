/*
 * Loads a MsgPackReader from writer output or raw bytes through the device kind given by the test
 * parameter. The memory kind gets a private heap copy and the file kind gets a file on an emulated
 * volume. Each load replaces the device from the previous load.
 */
#include "ReaderFixture.h"

#include <cstring>

using Hmi::Core::Filesystem::ExternalBufferDevice;
using Hmi::Core::Filesystem::FileReadBuffer;

const char* const TestKeys::names[TestKeys::__TEST_KEYS_END__] = {"alpha", "beta", "gamma"};

void ReaderOver::load(const MsgPackWriter& content)
{
    load(std::string(content.bytes().begin(), content.bytes().end()));
}

void ReaderOver::load(const std::string& bytes)
{
    // The old device goes first, because the next step frees the block it may still point into.
    device.reset();
    if (GetParam() == DeviceKind::ExternalBuffer) {
        // An empty input still gets a one-byte block; otherwise the size is exact.
        memory.reset(new char[bytes.size() + (bytes.empty() ? 1 : 0)]);
        std::memcpy(memory.get(), bytes.data(), bytes.size());
        device.reset(new ExternalBufferDevice(memory.get(), static_cast<unsigned int>(bytes.size())));
    } else {
        // The volume is created on the first file load and reused by later loads in the same test.
        if (!volume) {
            volume.reset(new TempVolume());
        }
        volume->writeFile("\\fixture.mpk", bytes);
        bool ok = false;
        device.reset(new FileReadBuffer("\\fixture.mpk", &ok));
        // A failed assertion here returns only from load, so the caller's test keeps running with
        // no device set.
        ASSERT_TRUE(ok);
    }
    ASSERT_TRUE(reader.setDevice(device.get()));
}

std::string deviceName(const ::testing::TestParamInfo<DeviceKind>& info)
{
    return info.param == DeviceKind::ExternalBuffer ? "ExternalBufferDevice" : "FileReadBuffer";
}

std::string filler(size_t length, char c)
{
    return std::string(length, c);
}
