/*
 * Help screen model whose info text is a dynamic text built from the UIDL info key and its
 * active-text key; the screen stays pending until that text reports ready.
 */
#include "MS_HelpScreenDynamicModel.h"

#include "DA_CursorKeeper.h"
#include "RH_UidlDynamicTextFactory.h"
#include "UidlKeys.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

using Service::ResourceHandling::UidlDynamicTextFactory;

HelpScreenDynamicModel::HelpScreenDynamicModel(uint32_t screenId) : AbstractScreenModel(screenId), dynamicText()
{
    if (hasError()) {
        return;
    }
    Service::ResourceHandling::UidlReader& reader = getUidlReader();
    const Core::Data::CursorKeeper keeper(reader);
    if (!UidlDynamicTextFactory::getDynamicText(reader, UIDL::KeyTInfo, UIDL::KeyTInfoActiveText, dynamicText)) {
        // Any refusal by the factory marks the screen with the help-text error, and the dynamic
        // text is left as the factory left it.
        setError(HMI_MODEL_HELP_TEXT_TO_LONG);
    }
}

bool HelpScreenDynamicModel::isPending()
{
    return !dynamicText.isReady();
}

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi
