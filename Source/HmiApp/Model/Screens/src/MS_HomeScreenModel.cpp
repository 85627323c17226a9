/*
 * Home screen model: a headline icon name, a bottom dynamic text and a separate info box for the
 * double pump case, all read at construction with the reader's cursor restored afterwards.
 * getScreenInfoBoxModel picks that double pump box while the control function handler reports a
 * double-pump slave active, and the editor's own box otherwise.
 */
#include "MS_HomeScreenModel.h"

#include "CF_ControlFunctionHandler.h"
#include "DA_CursorKeeper.h"
#include "RH_UidlDynamicTextFactory.h"
#include "UidlKeys.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

using Service::ResourceHandling::UidlDynamicTextFactory;
using Service::ResourceHandling::UidlReader;

// A null headline icon is stored as an empty name, so the string member is never built from null.
HomeScreenModel::HomeScreenModel(const uint32_t& screenId, const char* headlineIcon)
    : EditorScreenModel(screenId), headlineIconFilename(headlineIcon != nullptr ? headlineIcon : ""), bottomTextStr(),
      doublePumpInfoBoxModel()
{
    UidlReader& reader = getUidlReader();
    const Core::Data::CursorKeeper keeper(reader);
    UidlDynamicTextFactory::getDynamicText(reader, UIDL::KeyTText, UIDL::KeyTTextActiveText, bottomTextStr);
    doublePumpInfoBoxModel.collectUidlInfoBoxData(reader, UIDL::KeyTDoublePumpInfo, UIDL::KeyTDoublePumpInfoActiveText,
                                                  UIDL::KeyTInfoDisabled);
}

HomeScreenModel::~HomeScreenModel() = default;

Widget::InfoBoxModel* HomeScreenModel::getScreenInfoBoxModel()
{
    if (Service::ControlFunctionHandling::ControlFunctionHandler::getInstance().isDoublePumpSlaveActive()) {
        return &doublePumpInfoBoxModel;
    }
    return EditorScreenModel::getScreenInfoBoxModel();
}

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi
