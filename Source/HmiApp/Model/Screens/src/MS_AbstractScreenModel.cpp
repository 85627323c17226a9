/*
 * Base of the screen models: the constructor reads a screen's common parts from the UIDL package,
 * and the virtual defaults below give subclasses a non-pending state and the screen's own info
 * box. The reader's screen map is entered before the title, subtitle, info box and context are
 * read, so each lookup happens inside this screen's entry.
 */
#include "MS_AbstractScreenModel.h"

#include "CF_ControlFunctionHandler.h"
#include "RH_UidlDynamicTextFactory.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

using Service::ResourceHandling::UidlDynamicTextFactory;
using Service::ResourceHandling::UidlReader;

AbstractScreenModel::AbstractScreenModel(const uint32_t& screenId)
    : screenId(screenId), type(UIDL::SCREEN_TYPE_UNDEFINED)
{
    UidlReader& reader = UidlReader::getInstance();
    // The screen type and the map that is entered both depend on the active control function of
    // this screen's control mode.
    const int32_t controlId =
        Service::ControlFunctionHandling::ControlFunctionHandler::getInstance().getActiveControlFunctionId(
            reader.getControlMode(screenId));
    type = reader.getScreenType(screenId, controlId);
    reader.enterScreenMap(screenId, controlId);
    const bool hasTitle =
        UidlDynamicTextFactory::getDynamicText(reader, UIDL::KeyTTitle, UIDL::KeyTTitleActiveText, titleStr);
    UidlDynamicTextFactory::getDynamicText(reader, UIDL::KeyTSubtitle, UIDL::KeyTSubtitleActiveText, subtitleStr);
    infoBoxModel.collectUidlInfoBoxData(reader, UIDL::KeyTInfo, UIDL::KeyTInfoActiveText, UIDL::KeyTInfoDisabled);
    contextModel.collectUidlContextData(reader);
    // A missing title fails the screen only for types that need one; a missing subtitle is never
    // checked.
    if (!hasTitle && needsTitle(type)) {
        setError(HMI_GEN_MISSING_SCREEN_TITLE);
    }
}

// Members go in reverse order: context, info box, subtitle, title.
AbstractScreenModel::~AbstractScreenModel() = default;

bool AbstractScreenModel::needsTitle(UIDL::ScreenType type)
{
    switch (type) {
    case UIDL::SCREEN_TYPE_HOME:
    case UIDL::SCREEN_TYPE_ERROR:
    case UIDL::SCREEN_TYPE_WARNING:
    case UIDL::SCREEN_TYPE_HELP:
    case UIDL::SCREEN_TYPE_DEFAULT_HELP:
    case UIDL::SCREEN_TYPE_HELP_DYNAMIC:
    case UIDL::SCREEN_TYPE_SHOW_PICTURE:
        return false;
    default:
        return true;
    }
}

Widget::InfoBoxModel* AbstractScreenModel::getScreenInfoBoxModel()
{
    return &infoBoxModel;
}

// By default a screen has nothing to wait for; models with asynchronous data override this.
bool AbstractScreenModel::isPending() const
{
    return false;
}

UidlReader& AbstractScreenModel::getUidlReader()
{
    return UidlReader::getInstance();
}

void AbstractScreenModel::disableScreenInfoBoxContent()
{
    infoBoxModel.setInfoBoxTextGeneric("");
}

void AbstractScreenModel::disableScreenContextContent()
{
    contextModel.disableContextContent();
}

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi
