#ifndef ME_EDITOR_ELEMENT_TABLE_H
#define ME_EDITOR_ELEMENT_TABLE_H

#include "AbstractModel.h"
#include "ME_EditorElementModel.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

// Which model serves which UIDL element type string. The table is a library of its
// own: the program links the real one, a test may link a table of its own instead.
struct EditorElementTableRow
{
    // Builds the model with `new (std::nothrow)`; null when the heap is full.
    using Creator = EditorElementModel* (*)(const uint32_t& position, Widget::AbstractModel* parent, int argument);

    const char* typeString;
    EditorElementModel::ElementType_enum kind;
    // Null for a kind that is not built yet: the string then counts as unknown.
    Creator creator;
    int argument;
};

struct EditorElementTable
{
    const EditorElementTableRow* rows;
    size_t count;
};

const EditorElementTable& getEditorElementTable();

// The creator of a row whose model takes the position and the parent only.
template <typename ModelClass>
EditorElementModel* createElementModel(const uint32_t& position, Widget::AbstractModel* parent, int)
{
    return new (std::nothrow) ModelClass(position, parent);
}

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
