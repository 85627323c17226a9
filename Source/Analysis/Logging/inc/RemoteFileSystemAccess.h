#ifndef REMOTE_FILE_SYSTEM_ACCESS_H
#define REMOTE_FILE_SYSTEM_ACCESS_H

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Data {
class MsgPackReader;
}
} // namespace Core

namespace Analysis {
namespace Logging {

// Request frames of a service tool on the debug serial line: directories and files in
// the volume's root, written chunk by chunk with a CRC check. One caller at a time.
// Frame: start byte, payload length L (0..127), L bytes of one MessagePack array,
// big-endian 16-bit sum of all bytes before it.
class RemoteFileSystemAccess
{
public:
    enum Command_enum : uint32_t
    {
        CommandActivate = 1,
        CommandDeactivate = 2,
        CommandCreateDirectory = 17,
        CommandRemoveDirectory = 18,
        CommandRemoveFile = 33,
        CommandWriteFileChunk = 34,
        CommandInitFileSystem = 49,
        CommandFirstUnknown = 50
    };

    static constexpr unsigned int responseSize = 6;
    static constexpr unsigned int maxDataSize = 256;
    static constexpr unsigned int maxNameSize = 256;

    // True when the checksum was right and the command succeeded.
    bool processingMsgPack(unsigned char* data, unsigned int length);

    // The serial log gives way to the tool, and comes back.
    void activate();
    void deactivate();

    static uint16_t genCheckSum(const unsigned char* data, unsigned int length);
    static bool verifyCheckSum(const unsigned char* data, unsigned int length);
    bool responseToHost(bool success, bool checksumOk);

private:
    static constexpr unsigned int headerSize = 2;
    static constexpr unsigned int checksumSize = 2;
    static constexpr uint8_t maxPayloadLength = 127;

    bool runCommand(uint32_t command, Core::Data::MsgPackReader& reader);
    bool createDirectory(Core::Data::MsgPackReader& reader);
    bool removeDirectory(Core::Data::MsgPackReader& reader);
    bool removeFile(Core::Data::MsgPackReader& reader);
    bool writeFileChunk(Core::Data::MsgPackReader& reader);
    static bool readPath(Core::Data::MsgPackReader& reader, char* path, unsigned int size);

    uint8_t responseBuffer[responseSize] = {};
    char dataBuffer[maxDataSize] = {};
};

} // namespace Logging
} // namespace Analysis
} // namespace Hmi

#endif
