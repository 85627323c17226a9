#ifndef RH_STYLE_MANAGER_H
#define RH_STYLE_MANAGER_H

#include "DA_MsgPackReader.h"
#include "FS_FileReadBuffer.h"
#include "StyleKeys.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

// Colours and decoration image names of the package's style file. Application task only.
class StyleManager
{
public:
    enum ColorDefinition_enum
    {
        COLOR_UNDEFINED = 0,
        COLOR_1,
        COLOR_2,
        COLOR_3,
        COLOR_4,
        COLOR_5,
        COLOR_6,
        COLOR_7,
        COLOR_8,
        COLOR_9,
        COLOR_10,
        COLOR_11,
        COLOR_12,
        COLOR_13,
        COLOR_14,
        COLOR_15,
        COLOR_16,
        COLOR_17,
        COLOR_18,
        COLOR_19,
        COLOR_20,
        COLOR_21,
        COLOR_22,
        COLOR_23,
        COLOR_24,
        COLOR_25,
        COLOR_26,
        COLOR_27,
        COLOR_28,
        COLOR_29,
        COLOR_30,
        COLOR_31,
        COLOR_32,
        COLOR_33,
        COLOR_34,
        COLOR_35,
        COLOR_36,
        COLOR_37,
        COLOR_38,
        COLOR_39,
        COLOR_40,
        COLOR_41,
        COLOR_42,
        COLOR_43,
        COLOR_44,
        COLOR_45,
        COLOR_46,
        COLOR_47,
        COLOR_48,
        COLOR_49,
        COLOR_50,
        COLOR_51,
        COLOR_52,
        COLOR_53,
        COLOR_54,
        COLOR_55,
        COLOR_56
    };

    enum ImageDefinition_enum
    {
        MainMenuBackground1 = Style::KeyMainMenuBackground1,
        MainMenuBackground1Process,
        MainMenuBackground1Warning,
        MainMenuBackground1Error,
        MainMenuBackground2,
        MainMenuBackground2Process,
        MainMenuBackground2Warning,
        MainMenuBackground2Error,
        MainMenuBackground3,
        MainMenuBackground3Process,
        MainMenuBackground3Warning,
        MainMenuBackground3Error,
        MainMenuBackground4,
        MainMenuBackground4Process,
        MainMenuBackground4Warning,
        MainMenuBackground4Error,
        MainMenuBackground5,
        MainMenuBackground5Process,
        MainMenuBackground5Warning,
        MainMenuBackground5Error,
        MainMenuScrollUpHint,
        MainMenuScrollUpHintProcess,
        MainMenuScrollUpHintWarning,
        MainMenuScrollUpHintError,
        MainMenuScrollDownHint,
        MainMenuBackgroundImageDefault,
        MainMenuBackgroundImageProcess,
        MainMenuBackgroundImageWarning,
        MainMenuBackgroundImageError,
        MainMenuBackgroundImageWelcome,
        SubMenuBreadcrumb,
        SubMenuItemNavigationHint,
        SubMenuListScrollUpHint,
        SubMenuListScrollDownHint,
        SelectionListScrollUpHint,
        SelectionListScrollDownHint,
        SelectionListActionHint,
        SelectionListSelectionHint,
        SliderIcon,
        SliderHandle,
        HelpPageScrollUpHint,
        HelpPageScrollDownHint,
        HomeScreenBackHint,
        ContextHintSingle,
        ContextHintDouble,
        ContextMenuArrow,
        LockIcon,
        MainMenuLock,
        FailuresErrorLeft,
        FailuresErrorRight,
        FailuresWarningLeft,
        FailuresWarningRight
    };

    static constexpr unsigned int maxNumberOfColors = 57;
    static constexpr size_t VERSION_BUFFER_SIZE = 75;
    static constexpr size_t IMAGE_NAME_BUFFER_SIZE = 256;

    static StyleManager& getInstance();
    virtual ~StyleManager();

    // An unopened manager; the one manager is never copied.
    StyleManager(const StyleManager& other);
    StyleManager& operator=(const StyleManager& other);

    bool setFilename(const char* path);
    void close();
    bool isReady() const { return ready; }

    uint32_t getColor(const ColorDefinition_enum& index) const;
    uint32_t getFormatedTextColor2Num(const uint16_t& number) const;
    // The name stands in one buffer that every call overwrites.
    const char* getImageToDefinition(const ImageDefinition_enum& slot);

private:
    StyleManager();

    bool readVersion();
    bool readEntryPositions();
    bool readColorArray(bool& arrayFound, size_t& count);

    bool ready;
    Core::Filesystem::FileReadBuffer fileReadBuffer;
    Core::Data::MsgPackReader msgPackReader;
    uint32_t imageObjectPosition;
    Style::StyleKeys keyMap;

    static uint32_t colorArray[maxNumberOfColors];
    static char imageNameBuffer[IMAGE_NAME_BUFFER_SIZE];
};

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

#endif
