#ifndef TEST_UNIT_DATA_READER_FIXTURE_H
#define TEST_UNIT_DATA_READER_FIXTURE_H

#include "DA_AbstractKeyMap.h"
#include "DA_MsgPackReader.h"
#include "FS_ExternalBufferDevice.h"
#include "FS_FileReadBuffer.h"
#include "MsgPackWriter.h"
#include "TempVolume.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A small key table of its own, so that the reader's tests need no service table.
class TestKeys : public Hmi::Core::Data::AbstractKeyMap
{
public:
    enum Key_enum
    {
        KeyAlpha,
        KeyBeta,
        KeyGamma,
        __TEST_KEYS_END__
    };
    static const char* const names[__TEST_KEYS_END__];

    TestKeys() { clear(); }
    void clear() override { _clear(keyList, __TEST_KEYS_END__); }
    bool setDynamicKey(const char* name, uint32_t id) override
    {
        return _setDynamicKey(name, id, names, keyList, __TEST_KEYS_END__);
    }
    const char* getStringToKey(uint32_t id) const override
    {
        return _getStringToKey(id, names, keyList, __TEST_KEYS_END__);
    }
    uint32_t replaceKey(uint32_t key) const override { return keyList[key]; }
    bool check() override { return _check(names, keyList, __TEST_KEYS_END__); }

private:
    uint32_t keyList[__TEST_KEYS_END__];
};

enum class DeviceKind
{
    ExternalBuffer,
    FileReadBuffer
};

// A reader over the bytes of a writer, through either device. The memory device
// gets a heap block of the exact size, so that the sanitizer build sees any read
// beyond it; the file device reads a file of the emulated volume.
class ReaderOver : public ::testing::TestWithParam<DeviceKind>
{
protected:
    void load(const MsgPackWriter& content);
    void load(const std::string& bytes);

    std::unique_ptr<TempVolume> volume;
    std::unique_ptr<char[]> memory;
    std::unique_ptr<Hmi::Core::Filesystem::IODevice> device;
    Hmi::Core::Data::MsgPackReader reader;
};

std::string deviceName(const ::testing::TestParamInfo<DeviceKind>& info);

// A string long enough to push what follows past the 256-byte window.
std::string filler(size_t length, char c = 'f');

#endif
