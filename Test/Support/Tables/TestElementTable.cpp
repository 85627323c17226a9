/*
 * Supplies getEditorElementTable with a fixed table that maps element type names to a type and a
 * creator. TestSelectableElementModel serves both numeric kinds, and one entry's creator fails on
 * purpose.
 */
#include "TestElementTable.h"

#include "ME_EditorElementTable.h"
#include "ME_SpacerModel.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

namespace {

// Returns null on every call, so "test_nomem" acts like a creation that found no memory.
EditorElementModel* createNothing(const uint32_t&, Widget::AbstractModel*, int)
{
    return nullptr;
}

const EditorElementTableRow rows[] = {
    {"text", EditorElementModel::TypeText, &createElementModel<TextElementModel>, 0},
    {"spacer", EditorElementModel::TypeSpacer, &createElementModel<SpacerModel>, 0},
    {"numeric", EditorElementModel::TypeText, &createElementModel<TestSelectableElementModel>, 0},
    {"numeric_slider", EditorElementModel::TypeText, &createElementModel<TestSelectableElementModel>, 0},
    {"test_nomem", EditorElementModel::TypeText, &createNothing, 0},
};

// The count is taken from the array itself, so adding a row needs no other change.
const EditorElementTable table = {rows, sizeof(rows) / sizeof(rows[0])};

} // namespace

const EditorElementTable& getEditorElementTable()
{
    return table;
}

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi
