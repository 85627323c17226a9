/*
 * Editor screen base: after the common screen parts are read, the constructor builds one element
 * model per entry of the screen's items array, choosing each element's creator by the type string
 * found in the element table. The list owns its elements and deletes them in the destructor. The
 * screen is pending while any element is, and layout events are held back until none is.
 */
#include "MS_EditorScreenModel.h"

#include "DA_CursorKeeper.h"
#include "LogManager.h"
#include "ME_EditorElementTable.h"
#include "PS_ParameterService.h"
#include "UidlKeys.h"

#include <cstring>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

using Element::EditorElementTable;
using Element::EditorElementTableRow;
using Service::ResourceHandling::UidlReader;

EditorScreenModel::EditorScreenModel(const uint32_t& screenId)
    : AbstractScreenModel(screenId), elementModelList(),
      parameterService(Service::ParameterService::ParameterService::getInstance())
{
    // A screen that has already failed, for example on a missing title, builds no elements.
    if (hasError()) {
        return;
    }
    if (!addEditorElements()) {
        HMI_LOG(LOG_LEVEL_WARNING, "No editor element found for class EditorScreenModel");
    }
}

EditorScreenModel::~EditorScreenModel()
{
    for (EditorElementModel* element : elementModelList) {
        delete element;
    }
    elementModelList.clear();
}

bool EditorScreenModel::isPending() const
{
    for (EditorElementModel* element : elementModelList) {
        if (element->isPending()) {
            return true;
        }
    }
    return false;
}

void EditorScreenModel::sendModelEvent(Core::Gui::ModelEventType_enum event)
{
    // The const reference selects the const isPending overload, which for this class checks the
    // elements.
    const AbstractScreenModel& screen = *this;
    if (event == Core::Gui::LayoutEvent && screen.isPending()) {
        return;
    }
    AbstractScreenModel::sendModelEvent(event);
}

bool EditorScreenModel::addEditorElements()
{
    UidlReader& reader = getUidlReader();
    const Core::Data::CursorKeeper keeper(reader);
    const Core::Data::MsgPackReader::PositionList positions =
        reader.getSubArrayInfo(static_cast<uint32_t>(UIDL::KeyItems));
    // lastAdded ends true only if the final item was added, so an empty items array or any early
    // stop returns false and logs the warning, even when earlier elements were kept.
    bool lastAdded = false;
    for (uint32_t position : positions) {
        lastAdded = false;
        EditorElementModel* element = createEditorElement(position);
        // A null element has left its failure on the screen already; either kind stops.
        if (element == nullptr) {
            break;
        }
        // A failing element passes its failure to the screen and is deleted here, since it never
        // reaches the list that owns the elements.
        if (element->hasError()) {
            setError(element->getError());
            delete element;
            break;
        }
        elementModelList.push_back(element);
        lastAdded = true;
    }
    return lastAdded;
}

EditorScreenModel::EditorElementModel* EditorScreenModel::createEditorElement(uint32_t position)
{
    UidlReader& reader = getUidlReader();
    const Core::Data::CursorKeeper keeper(reader);
    // A position that the lexer rejects marks the screen as failed and yields no element.
    if (!reader.setLexerPosition(position)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Failed to set uidl lexer to element position: %lu",
                static_cast<unsigned long>(position));
        setError(HMI_MODEL_EDITOR_ELEMENT_INVALID_UIDL_POS);
        return nullptr;
    }
    EditorElementModel* element = nullptr;
    FailureIdConstants failure = HMI_FAILURE_NONE;
    // The factory's failure id becomes the screen's error, so addEditorElements stops without
    // calling setError a second time.
    if (!editorElementFactory(position, &element, failure)) {
        setError(failure);
        HMI_LOG(LOG_LEVEL_WARNING, "Failed to create editor element (screen %lu)",
                static_cast<unsigned long>(screenId));
        return nullptr;
    }
    return element;
}

bool EditorScreenModel::editorElementFactory(const uint32_t& position, EditorElementModel** model,
                                             FailureIdConstants& failureId)
{
    *model = nullptr;
    UidlReader& reader = getUidlReader();
    // An item of a package file that is not a map is bad input, not a broken invariant.
    if (!reader.enterMap(position)) {
        failureId = HMI_MODEL_EDITOR_ELEMENT_INVALID_UIDL_POS;
        return false;
    }
    char typeString[typeStringBufferSize] = {};
    if (!reader.getMapStringValue(static_cast<uint32_t>(UIDL::KeyType), typeString, sizeof(typeString))) {
        failureId = HMI_MODEL_SCN_EDITELEMENT_MISSING_ELEMENT_TYPE_DEF;
        HMI_LOG(LOG_LEVEL_WARNING, "Failed to create editor element because undefined uidl element type!");
        return false;
    }
    const EditorElementTable& table = Element::getEditorElementTable();
    const EditorElementTableRow* row = nullptr;
    // This is a linear search by exact string match; the first matching row wins, so a duplicated
    // type string hides the rows after it.
    for (size_t i = 0; i < table.count; ++i) {
        if (std::strcmp(table.rows[i].typeString, typeString) == 0) {
            row = &table.rows[i];
            break;
        }
    }
    // A row without a creator also counts as an unknown type.
    if (row == nullptr || row->creator == nullptr) {
        failureId = HMI_MODEL_SCN_EDITELEMENT_UNKNOWN_ELEMENT;
        HMI_LOG(LOG_LEVEL_WARNING, "Failed to create editor element because unknown element string!");
        return false;
    }
    *model = row->creator(position, this, row->argument);
    // A null from the creator is reported as heap exhaustion.
    if (*model == nullptr) {
        failureId = HMI_END_OF_INTERNAL_HEAP;
        HMI_LOG(LOG_LEVEL_WARNING, "Failed to create editor element model of type '%s' because end of heap!",
                typeString);
        return false;
    }
    return true;
}

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi
