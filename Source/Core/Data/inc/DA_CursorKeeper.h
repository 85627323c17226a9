#ifndef DA_CURSOR_KEEPER_H
#define DA_CURSOR_KEEPER_H

#include "DA_MsgPackReader.h"

#include <cstddef>

namespace Hmi {
namespace Core {
namespace Data {

// Puts the reader's cursor back where it stood when the keeper was made, as the keeper
// goes out of scope: a look-up that fails or only peeks leaves no trace. keep() makes
// the position the reading reached stay.
class CursorKeeper
{
public:
    explicit CursorKeeper(MsgPackReader& reader) : reader(reader), start(reader.getLexerPosition()) {}
    ~CursorKeeper()
    {
        if (!kept) {
            reader.setLexerPosition(start);
        }
    }
    CursorKeeper(const CursorKeeper&) = delete;
    CursorKeeper& operator=(const CursorKeeper&) = delete;

    void keep() { kept = true; }

private:
    MsgPackReader& reader;
    const size_t start;
    bool kept = false;
};

} // namespace Data
} // namespace Core
} // namespace Hmi

#endif
