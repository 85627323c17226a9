/*
 * Handles one frame from the service tool. The checksum is tested first, then the declared payload
 * length against the frame, then a MessagePack reader over the payload reads the array header and
 * the command. Activate and deactivate only switch the serial log and send no reply; every other
 * frame gets the 6-byte response built by responseToHost. Commands that take a name accept one
 * plain component in the root only, and file chunks go through the instance's 256-byte dataBuffer.
 */
#include "RemoteFileSystemAccess.h"

#include "BSP.h"
#include "CRC16Checksum.h"
#include "DA_MsgPackReader.h"
#include "FS_Dir.h"
#include "FS_ExternalBufferDevice.h"
#include "FS_File.h"
#include "FS_FilePath.h"
#include "LogHandler.h"

#include <cstring>

namespace Hmi {
namespace Analysis {
namespace Logging {

using Core::Data::MsgPackReader;
using Core::Data::MsgPackValueTypes;
using Core::Filesystem::Dir;
using Core::Filesystem::ExternalBufferDevice;
using Core::Filesystem::File;
using Core::Filesystem::FilePath;

namespace {

const char* const volumeRoot = "\\";

} // namespace

bool RemoteFileSystemAccess::processingMsgPack(unsigned char* data, unsigned int length)
{
    // A null frame or a wrong sum is answered with both flags 0.
    const bool checksumOk = data != nullptr && verifyCheckSum(data, length);
    if (!checksumOk) {
        responseToHost(false, false);
        return false;
    }
    // The payload must lie inside the frame, before the checksum.
    const uint8_t payloadLength = length > 1 ? data[1] : 0;
    // A 10-byte frame leaves 8 bytes before the checksum, so its payload may be at most 6 bytes: a
    // declared 7 gives 2 + 7 = 9 > 8 and is refused with the checksum flag still 1.
    if (length < headerSize + checksumSize || payloadLength > maxPayloadLength ||
        headerSize + payloadLength > length - checksumSize) {
        responseToHost(false, true);
        return false;
    }
    // The reader sees only the payload bytes, never the header or the checksum.
    ExternalBufferDevice device(reinterpret_cast<char*>(data + headerSize), payloadLength);
    MsgPackReader reader;
    size_t arraySize = 0;
    unsigned int command = 0;
    const bool parsed =
        reader.setDevice(&device) && reader.streamArrayValue(arraySize) && reader.streamUintValue(command);
    if (parsed && (command == CommandActivate || command == CommandDeactivate)) {
        if (command == CommandActivate) {
            activate();
        } else {
            deactivate();
        }
        return true;
    }
    // A failed parse or an unknown command is reported as a failure with a good checksum.
    const bool success = parsed && command < CommandFirstUnknown && runCommand(command, reader);
    responseToHost(success, true);
    return success;
}

void RemoteFileSystemAccess::activate()
{
    LogHandler::setSwitchLog(false);
}

void RemoteFileSystemAccess::deactivate()
{
    LogHandler::setSwitchLog(true);
}

uint16_t RemoteFileSystemAccess::genCheckSum(const unsigned char* data, unsigned int length)
{
    uint16_t sum = 0;
    // Sums every byte except the last two, which hold the sum itself: for a 5-byte frame, bytes 0
    // to 2.
    for (unsigned int i = 0; i + checksumSize < length; ++i) {
        sum = static_cast<uint16_t>(sum + data[i]);
    }
    return sum;
}

bool RemoteFileSystemAccess::verifyCheckSum(const unsigned char* data, unsigned int length)
{
    if (length < checksumSize) {
        return false;
    }
    // The sum is big-endian: high byte first.
    const uint16_t expected = static_cast<uint16_t>((data[length - 2] << 8) | data[length - 1]);
    return genCheckSum(data, length) == expected;
}

bool RemoteFileSystemAccess::responseToHost(bool success, bool checksumOk)
{
    // Reply layout: start 0xFF, length 2, checksum flag, success flag, then the sum of those four.
    // With both flags 1 the sum is 0xFF + 2 + 1 + 1 = 0x103, sent as 0x01 0x03.
    responseBuffer[0] = 0xFF;
    responseBuffer[1] = 0x02;
    responseBuffer[2] = checksumOk ? 1 : 0;
    responseBuffer[3] = success ? 1 : 0;
    const uint16_t sum = genCheckSum(responseBuffer, responseSize);
    responseBuffer[4] = static_cast<uint8_t>(sum >> 8);
    responseBuffer[5] = static_cast<uint8_t>(sum & 0xFF);
    // True when the UART driver returns 0.
    return BSP_DebugUart_TransmitData(responseBuffer, responseSize) == 0;
}

bool RemoteFileSystemAccess::runCommand(uint32_t command, MsgPackReader& reader)
{
    switch (command) {
    case CommandCreateDirectory:
        return createDirectory(reader);
    case CommandRemoveDirectory:
        return removeDirectory(reader);
    case CommandRemoveFile:
        return removeFile(reader);
    case CommandWriteFileChunk:
        return writeFileChunk(reader);
    case CommandInitFileSystem:
        return BSP_InitFS(1);
    default:
        return false;
    }
}

// The sender is not known, so a name is one plain component in the volume's root:
// nothing it sends reaches another folder.
bool RemoteFileSystemAccess::readPath(MsgPackReader& reader, char* path, unsigned int size)
{
    MsgPackValueTypes type;
    size_t nameLength = 0;
    char name[maxNameSize + 1];
    // Type and length are checked before the string is read, so a name over 256 bytes is refused
    // without being read. The strlen test refuses a name with an embedded NUL, whose C length is
    // shorter than the length it was sent with.
    if (!reader.streamPeekValueType(type) || type != Core::Data::MSG_PACK_STRING ||
        !reader.streamPeekStringSize(nameLength) || nameLength > maxNameSize ||
        !reader.streamStringValue(name, sizeof(name)) || std::strlen(name) != nameLength ||
        !FilePath::isPlainComponent(name)) {
        return false;
    }
    const FilePath filePath(volumeRoot, name);
    const char* joined = filePath.getFilepath();
    // The joined path must keep the name as its filename and fit the caller's buffer with its
    // terminator.
    if (filePath.isEmpty() || std::strcmp(filePath.getFilename(), name) != 0 || std::strlen(joined) >= size) {
        return false;
    }
    std::strcpy(path, joined);
    return true;
}

bool RemoteFileSystemAccess::createDirectory(MsgPackReader& reader)
{
    char path[FilePath::MAX_PATH_LENGTH + 1];
    if (!readPath(reader, path, sizeof(path))) {
        return false;
    }
    // An existing directory counts as success, so a repeated request succeeds.
    return Dir::exist(path) || Dir::create(path);
}

bool RemoteFileSystemAccess::removeDirectory(MsgPackReader& reader)
{
    char path[FilePath::MAX_PATH_LENGTH + 1];
    if (!readPath(reader, path, sizeof(path))) {
        return false;
    }
    // A directory that is already gone counts as success.
    return !Dir::exist(path) || Dir::remove(path);
}

bool RemoteFileSystemAccess::removeFile(MsgPackReader& reader)
{
    char path[FilePath::MAX_PATH_LENGTH + 1];
    if (!readPath(reader, path, sizeof(path))) {
        return false;
    }
    // A file that is already gone counts as success.
    return !File::exists(path) || File::remove(path);
}

// The whole chunk is read before the file is opened, so a chunk that is not complete
// or not valid leaves the file as it was.
bool RemoteFileSystemAccess::writeFileChunk(MsgPackReader& reader)
{
    unsigned int chunk = 0;
    unsigned int chunkCount = 0;
    char path[FilePath::MAX_PATH_LENGTH + 1];
    // Fields come in order: chunk, chunk count, name, data, then a CRC on the last chunk only.
    // Chunks count from 1, so 3 of 3 is the last, and 0 of 3 or 4 of 3 is refused.
    if (!reader.streamUintValue(chunk) || !reader.streamUintValue(chunkCount) || chunk == 0 || chunk > chunkCount ||
        !readPath(reader, path, sizeof(path))) {
        return false;
    }
    const int dataSize = reader.streamBinaryData(dataBuffer, sizeof(dataBuffer));
    if (dataSize < 0) {
        return false;
    }
    const bool lastChunk = chunk == chunkCount;
    unsigned int expectedCrc = 0;
    if (lastChunk && !reader.streamUintValue(expectedCrc)) {
        return false;
    }
    File file;
    // Chunk 1 opens the file write-only, later chunks append.
    if (!file.open(path, chunk == 1 ? File::WriteOnly : File::Append)) {
        return false;
    }
    bool ok = dataSize == 0 || file.write(dataBuffer, static_cast<unsigned int>(dataSize));
    // close runs even after a failed write, and both results must succeed.
    ok = file.close() && ok;
    if (ok && lastChunk) {
        // The CRC is computed from the written file by path; a mismatch makes the command fail but
        // leaves the file written.
        ok = CRC16Checksum::crc16_ccitt(path) == expectedCrc;
    }
    return ok;
}

} // namespace Logging
} // namespace Analysis
} // namespace Hmi
