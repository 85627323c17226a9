#ifndef MW_INFO_BOX_MODEL_H
#define MW_INFO_BOX_MODEL_H

#include "AbstractModel.h"
#include "DynamicText.h"
#include "RH_UidlReader.h"
#include "UidlKeys.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {

// The help text of a screen or an element, from the UIDL or set by code.
class InfoBoxModel : public AbstractModel
{
public:
    enum TextSource_enum
    {
        TextSourceUidl = 0,
        TextSourceGeneric = 1
    };

    enum StringDataUsage_enum
    {
        StringDataUsageEnabled = 0,
        StringDataUsageDisabled = 1
    };

    static constexpr size_t informationStrSize = 1024;

    InfoBoxModel();
    // A copy points its text into its own buffer and is shown by no widget; the text's
    // argument handler stays with the original (a handler has one owner).
    InfoBoxModel(const InfoBoxModel& other);
    InfoBoxModel& operator=(const InfoBoxModel& other);
    ~InfoBoxModel() override = default;

    // With the reader in the owner's map; false without the info text.
    bool collectUidlInfoBoxData(Service::ResourceHandling::UidlReader& reader, UIDL::UIDLKey_enum infoKey,
                                UIDL::UIDLKey_enum infoKeyActive, UIDL::UIDLKey_enum infoKeyDisabled);
    Core::Gui::DynamicText* getInfoBoxText();
    void setInfoBoxTextGeneric(const char* newText);

    void setStringDataTypeUsage(StringDataUsage_enum value) { usage = value; }
    StringDataUsage_enum getStringDataTypeUsage() const { return usage; }
    void setEnabledTranslationStringId(uint32_t id) { enabledTranslationStringId = id; }
    uint32_t getEnabledTranslationStringId() const { return enabledTranslationStringId; }
    uint32_t getDisabledTranslationStringId() const { return disabledTranslationStringId; }
    TextSource_enum getTextSource() const { return textSource; }

private:
    void copyFrom(const InfoBoxModel& other);

    TextSource_enum textSource;
    uint32_t enabledTranslationStringId;
    uint32_t disabledTranslationStringId;
    Core::Gui::DynamicText text;
    StringDataUsage_enum usage;
    // One buffer per model: with a shared one, a visible info box would show another
    // model's text once that model translates.
    char informationStr[informationStrSize];
};

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
