/*
 * Puts a read window of FILE_BUFFER_SIZE bytes in front of a File opened read-only. The bytes from
 * bufferPtrStart to bufferPtrEnd have been read from the file but not yet consumed. Reads and
 * skips are served from the window, and refill tops it up from the file, so pos() is the file's
 * position minus the unconsumed bytes. Seeks inside the window only move bufferPtrStart; any other
 * seek moves the file and refills from there.
 */
#include "FS_FileReadBuffer.h"

#include <climits>
#include <cstring>

namespace Hmi {
namespace Core {
namespace Filesystem {

FileReadBuffer::FileReadBuffer() : bufferPtrStart(0), bufferPtrEnd(0) {}

FileReadBuffer::FileReadBuffer(const char* path, bool* ok) : bufferPtrStart(0), bufferPtrEnd(0)
{
    const bool opened = setFile(path);
    if (ok) {
        *ok = opened;
    }
}

bool FileReadBuffer::setFile(const char* path)
{
    // The window belongs to the previous file, open or not.
    clear();
    return file.open(path, ReadOnly);
}

bool FileReadBuffer::close()
{
    clear();
    return file.isOpen() ? file.close() : true;
}

bool FileReadBuffer::isOpen() const
{
    return file.isOpen();
}

void FileReadBuffer::refill()
{
    const unsigned int kept = remaining();
    // Unconsumed bytes move to the front before topping up. Example: 10 bytes left at offset 500
    // land at 0..9, and the file is asked for FILE_BUFFER_SIZE - 10 more. A short or failed read
    // just leaves fewer bytes.
    std::memmove(buffer, buffer + bufferPtrStart, kept);
    bufferPtrStart = 0;
    bufferPtrEnd = kept;
    unsigned int got = 0;
    file.read(buffer + bufferPtrEnd, FILE_BUFFER_SIZE - bufferPtrEnd, &got);
    bufferPtrEnd += got;
}

unsigned int FileReadBuffer::copyFromWindow(char* target, unsigned int length)
{
    const unsigned int n = length < remaining() ? length : remaining();
    // Most reads are one marker byte: the library call of memcpy cost more than the copy.
    if (n == 1) {
        *target = buffer[bufferPtrStart];
        bufferPtrStart += 1;
    } else if (n > 0) {
        std::memcpy(target, buffer + bufferPtrStart, n);
        bufferPtrStart += n;
    }
    return n;
}

bool FileReadBuffer::segmentedRead(char* target, const unsigned int& length, unsigned int* count)
{
    unsigned int done = 0;
    // Each round refills and drains the window, and the loop stops early at end of file.
    while (done < length) {
        refill();
        if (remaining() == 0) {
            break;
        }
        done += copyFromWindow(target + done, length - done);
    }
    if (count) {
        *count = done;
    }
    return done == length;
}

bool FileReadBuffer::read(char* target, const unsigned int& length, unsigned int* count)
{
    if (!file.isOpen()) {
        if (count) {
            *count = 0;
        }
        // With no file open, the read fails even for length 0.
        return false;
    }
    if (length > remaining()) {
        // Requests larger than the window go through segmentedRead; smaller ones need at most one
        // refill.
        if (length > FILE_BUFFER_SIZE) {
            return segmentedRead(target, length, count);
        }
        refill();
    }
    const unsigned int copied = copyFromWindow(target, length);
    if (count) {
        *count = copied;
    }
    return copied == length;
}

bool FileReadBuffer::readInline(const char** data, const unsigned int& length)
{
    if (!file.isOpen()) {
        return false;
    }
    *data = nullptr;
    // The pointer refers into the window and holds only until the next refill moves or overwrites
    // its bytes.
    if (length > INLINE_READ_LIMIT) {
        return false;
    }
    if (remaining() < length) {
        refill();
        if (remaining() < length) {
            return false;
        }
    }
    *data = buffer + bufferPtrStart;
    bufferPtrStart += length;
    return true;
}

void FileReadBuffer::refillFor(unsigned int wanted)
{
    // wanted only decides whether to refill; the refill always tops up the whole window.
    if (file.isOpen() && wanted <= FILE_BUFFER_SIZE) {
        refill();
    }
}

bool FileReadBuffer::skipBytes(const unsigned int& count)
{
    if (!file.isOpen()) {
        return false;
    }
    // Inside the window a skip needs neither the file's position nor a seek.
    if (count <= remaining()) {
        bufferPtrStart += count;
        return true;
    }
    if (count > UINT_MAX - pos()) {
        return false;
    }
    return seek(pos() + count);
}

unsigned int FileReadBuffer::pos() const
{
    // Example: with the file at 4096 and 100 bytes unconsumed, this gives 3996.
    return file.isOpen() ? file.pos() - remaining() : 0;
}

bool FileReadBuffer::seek(const unsigned int& position)
{
    if (!file.isOpen()) {
        return false;
    }
    // Computed in 64 bits so that a backward seek gives a negative distance instead of wrapping.
    const int64_t d = static_cast<int64_t>(position) - static_cast<int64_t>(pos());
    if (d == 0) {
        return true;
    }
    // A backward move may reach consumed bytes still in the window; a forward move may go up to
    // the window's end. Example: bufferPtrStart 200, pos 1200 and a seek to 1100 give d = -100 and
    // bufferPtrStart 100.
    const bool insideWindow =
        (d < 0 && static_cast<int64_t>(bufferPtrStart) + d >= 0) || (d > 0 && d <= static_cast<int64_t>(remaining()));
    if (insideWindow) {
        bufferPtrStart = static_cast<uint32_t>(static_cast<int64_t>(bufferPtrStart) + d);
        return true;
    }
    if (!file.seek(position)) {
        return false;
    }
    // The window is emptied before refilling, so pos() equals position again.
    clear();
    refill();
    return true;
}

bool FileReadBuffer::clear()
{
    // Leaves the file untouched, so afterwards pos() equals the file's own position.
    bufferPtrStart = 0;
    bufferPtrEnd = 0;
    return true;
}

} // namespace Filesystem
} // namespace Core
} // namespace Hmi
