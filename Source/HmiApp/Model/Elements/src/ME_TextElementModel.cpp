/*
 * Holds a text element's dynamic text read from its UIDL map. refreshParameter asks the text's
 * content handler to refresh its parameters and redraws the widget only when the handler reports a
 * change.
 */
#include "ME_TextElementModel.h"

#include "ITextureDynamicContentHandler.h"
#include "LogManager.h"
#include "RH_UidlDynamicTextFactory.h"
#include "UidlKeys.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

TextElementModel::TextElementModel(const uint32_t& uidlPosition, Widget::AbstractModel* parent)
    : EditorElementModel(uidlPosition, TypeText, parent), dynamicText()
{
    if (hasError()) {
        return;
    }
    Service::ResourceHandling::UidlReader& reader = getUidlReader();
    if (!reader.enterMap(uidlPosition)) {
        setError(HMI_MODEL_EDITOR_ELEMENT_INVALID_UIDL_POS);
        return;
    }
    Service::ResourceHandling::UidlDynamicTextFactory::getDynamicText(reader, UIDL::KeyTText, UIDL::KeyTTextActiveText,
                                                                      dynamicText);
}

void TextElementModel::refreshParameter()
{
    if (!isRefreshable()) {
        return;
    }
    // A text without dynamic content has no handler, so there is nothing to refresh and a warning
    // is logged.
    Core::Gui::ITextureDynamicContentHandler* handler = dynamicText.getDynamicContentHandler();
    if (handler == nullptr) {
        HMI_LOG(LOG_LEVEL_WARNING, "Parameter(s) of text element could not be refreshed. Handler is null!");
        return;
    }
    // The widget is updated only when the refresh reports a change.
    if (handler->refreshParameters()) {
        updateWidget();
    }
}

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi
