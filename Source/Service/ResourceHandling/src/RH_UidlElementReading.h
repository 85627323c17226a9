#ifndef RH_UIDL_ELEMENT_READING_H
#define RH_UIDL_ELEMENT_READING_H

#include "CO_DataContainer.h"
#include "DA_CursorKeeper.h"
#include "RH_UidlReader.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

// Reads of single array elements at UIDL positions for the action, activation and
// dynamic-text factories. Each keeps the cursor and peeks the element's kind first: the
// reader prints a decoding error for every read of the wrong kind, and the files hold
// elements of several kinds at the same place by design (an id or a reference map).
namespace ElementReading {

inline Core::Data::MsgPackValueTypes valueTypeAt(UidlReader& reader, size_t position)
{
    const Core::Data::CursorKeeper keeper(reader);
    Core::Data::MsgPackValueTypes kind = Core::Data::MSG_PACK_UNKNOWN;
    if (!reader.setLexerPosition(position) || !reader.streamPeekValueType(kind)) {
        kind = Core::Data::MSG_PACK_UNKNOWN;
    }
    return kind;
}

inline bool readUnsignedAt(UidlReader& reader, size_t position, uint32_t& value)
{
    const Core::Data::MsgPackValueTypes kind = valueTypeAt(reader, position);
    unsigned int read = 0;
    if ((kind != Core::Data::MSG_PACK_UINT && kind != Core::Data::MSG_PACK_INT) ||
        !reader.readUintValueOnPosition(position, read)) {
        return false;
    }
    value = read;
    return true;
}

inline bool readBoolAt(UidlReader& reader, size_t position, bool& value)
{
    return valueTypeAt(reader, position) == Core::Data::MSG_PACK_BOOL &&
        reader.readBoolValueOnPosition(position, value);
}

// `size` counts the terminator; a longer text is no text.
inline bool readStringAt(UidlReader& reader, size_t position, char* text, size_t size)
{
    const Core::Data::CursorKeeper keeper(reader);
    size_t length = 0;
    const bool ok = valueTypeAt(reader, position) == Core::Data::MSG_PACK_STRING && reader.setLexerPosition(position) &&
        reader.streamPeekStringSize(length) && length < size && reader.streamStringValue(text, size);
    return ok;
}

// A number to compare with or to write: an integer, a float32 or a truth value. A text or
// nil would become a String or Nil container, which holds no number.
inline bool readNumberAt(UidlReader& reader, size_t position, Core::Container::DataContainer& value)
{
    const Core::Data::CursorKeeper keeper(reader);
    Core::Container::DataContainer read;
    const bool ok = reader.setLexerPosition(position) && reader.streamNumericValue(read) &&
        read.getType() != Core::Container::DataContainer::String &&
        read.getType() != Core::Container::DataContainer::Nil;
    if (ok) {
        value = read;
    }
    return ok;
}

} // namespace ElementReading
} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

#endif
