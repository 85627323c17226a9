#include "MW_ButtonModel.h"

#include "AbstractWidget.h"
#include "LogManager.h"
#include "UidlKeys.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {

using Service::ResourceHandling::UidlReader;

ButtonModel::ButtonModel(const uint32_t& uidlPosition, AbstractModel* parent)
    : AbstractModel(), titleStr{}, imageFilename{}, infoBoxModel(), uidlAction(), uidlActivation(), parent(parent),
      intialFocus(false)
{
    if (!readButton(getUidlReader(), uidlPosition)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Error by creating button model at uidl file position: %lu",
                static_cast<unsigned long>(uidlPosition));
    }
}

// A screen deletes its models before its views: the button must not reach this model after.
// (A button deleted first lets go of its model itself.)
ButtonModel::~ButtonModel()
{
    if (view != nullptr) {
        view->setAbstractModel(nullptr);
    }
}

bool ButtonModel::readButton(UidlReader& reader, const uint32_t& uidlPosition)
{
    // The buttons' array lives in a package file: an entry that is no map is a button
    // without a title.
    if (!reader.enterMap(uidlPosition) || !reader.getTranslatedString(UIDL::KeyTTitle, titleStr, titleSize, true)) {
        titleStr[0] = '\0';
        setError(HMI_MODEL_BUTTON_MISSING_TITLE);
        return false;
    }
    uidlAction = reader.getUidlAction();
    if (!uidlAction.isValid()) {
        setError(HMI_MODEL_BUTTON_INVALID_ACTION);
        return false;
    }
    infoBoxModel.collectUidlInfoBoxData(reader, UIDL::KeyTInfo, UIDL::KeyTInfoActiveText, UIDL::KeyTInfoDisabled);
    reader.getMapBoolValue(static_cast<uint32_t>(UIDL::KeyFocus), intialFocus);
    uidlActivation = reader.getUidlActivation();
    if (uidlActivation.isValid()) {
        uidlActivation.setParent(this);
        uidlActivation.request();
        setPending(uidlActivation.isPending());
    } else {
        setPending(false);
    }
    return true;
}

void ButtonModel::sendModelEvent(Core::Gui::ModelEventType_enum type)
{
    if (type == Core::Gui::LayoutEvent) {
        // The flag would otherwise keep the state the button was made with.
        setPending(uidlActivation.isPending());
        if (!uidlActivation.isPending() && parent != nullptr) {
            parent->sendModelEvent(Core::Gui::LayoutEvent);
        }
    }
    AbstractModel::sendModelEvent(type);
}

bool ButtonModel::isActivationStateEnabled() const
{
    const auto& enable = uidlActivation.getEnable();
    if (!uidlActivation.isValid() || !enable.isValid()) {
        return true;
    }
    return enable.isEnabled();
}

bool ButtonModel::isActivationStateVisible() const
{
    const auto& visible = uidlActivation.getVisible();
    if (!uidlActivation.isValid() || !visible.isValid()) {
        return true;
    }
    return visible.isEnabled();
}

UidlReader& ButtonModel::getUidlReader()
{
    return UidlReader::getInstance();
}

InfoBoxModel* ButtonModel::getInfoBoxModel()
{
    infoBoxModel.setStringDataTypeUsage(isActivationStateEnabled() ? InfoBoxModel::StringDataUsageEnabled
                                                                   : InfoBoxModel::StringDataUsageDisabled);
    return &infoBoxModel;
}

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi
