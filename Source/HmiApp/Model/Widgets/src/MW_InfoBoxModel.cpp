/*
 * Holds a screen's or an element's help text, either as translation ids read from the UIDL or as
 * plain text set by code. Reading stores the enabled and disabled ids and the argument handler.
 * Each getInfoBoxText call then translates the id chosen by the usage flag into the model's own
 * buffer. Generic text skips translation until the next UIDL read.
 */
#include "MW_InfoBoxModel.h"

#include "ITextureDynamicContentHandler.h"
#include "LO_Translator.h"
#include "RH_UidlDynamicTextFactory.h"

#include <cstring>

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {

using Service::ResourceHandling::UidlDynamicTextFactory;
using Service::ResourceHandling::UidlReader;

InfoBoxModel::InfoBoxModel()
    : textSource(TextSourceUidl), enabledTranslationStringId(0), disabledTranslationStringId(0), text(),
      usage(StringDataUsageEnabled), informationStr()
{}

InfoBoxModel::InfoBoxModel(const InfoBoxModel& other) : InfoBoxModel()
{
    copyFrom(other);
}

InfoBoxModel& InfoBoxModel::operator=(const InfoBoxModel& other)
{
    if (this != &other) {
        copyFrom(other);
    }
    return *this;
}

void InfoBoxModel::copyFrom(const InfoBoxModel& other)
{
    // The base model's error and pending state are copied as well.
    failureId = other.failureId;
    pending = other.pending;
    textSource = other.textSource;
    enabledTranslationStringId = other.enabledTranslationStringId;
    disabledTranslationStringId = other.disabledTranslationStringId;
    text = other.text;
    usage = other.usage;
    std::memcpy(informationStr, other.informationStr, sizeof(informationStr));
    // Generic text keeps no buffer, so the text's own string is shown.
    text.setExternalText(textSource == TextSourceUidl ? informationStr : nullptr);
}

bool InfoBoxModel::collectUidlInfoBoxData(UidlReader& reader, UIDL::UIDLKey_enum infoKey,
                                          UIDL::UIDLKey_enum infoKeyActive, UIDL::UIDLKey_enum infoKeyDisabled)
{
    clearError();
    textSource = TextSourceUidl;
    unsigned int id = 0;
    const bool hasInfo = reader.getMapUIntValue(static_cast<uint32_t>(infoKey), id);
    enabledTranslationStringId = hasInfo ? id : 0;
    id = 0;
    disabledTranslationStringId = reader.getMapUIntValue(static_cast<uint32_t>(infoKeyDisabled), id) ? id : 0;
    // A map without arguments must not keep the handler of the map read before.
    text.setDynamicContentHandler(nullptr);
    UidlDynamicTextFactory::getDynamicHandler(reader, infoKeyActive, text);
    // The error is set after the other reads, so the disabled id and the handler are stored even
    // without an info id.
    if (!hasInfo) {
        setError(HMI_MODEL_INVALID_INFO_BOX_MODEL);
        return false;
    }
    return true;
}

Core::Gui::DynamicText* InfoBoxModel::getInfoBoxText()
{
    if (textSource == TextSourceGeneric) {
        return &text;
    }
    // A missing disabled id falls back to the enabled one: with usage disabled, disabled id 0 and
    // enabled id 42, id 42 is translated.
    uint32_t id = usage == StringDataUsageDisabled ? disabledTranslationStringId : enabledTranslationStringId;
    if (id == 0) {
        id = enabledTranslationStringId;
    }
    // A failed translation leaves an empty text but sets no error; only a missing id sets one.
    if (id == 0 ||
        !Core::Localization::Translator::getInstance().tr(id, informationStr, sizeof(informationStr), true)) {
        informationStr[0] = '\0';
    }
    // Reattached on each call, because generic text set before the last UIDL read detached the
    // buffer.
    text.setExternalText(informationStr);
    if (id == 0) {
        setError(HMI_MODEL_INVALID_INFO_BOX_MODEL);
    }
    return &text;
}

void InfoBoxModel::setInfoBoxTextGeneric(const char* newText)
{
    textSource = TextSourceGeneric;
    text.setExternalText(nullptr);
    text.setText(newText);
}

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi
