/*
 * Declares the singleton that serves colours and decoration image names from the package's style
 * file, read through its own file buffer and MessagePack reader. The colour table and the image
 * name buffer are static, so every instance, including an unopened copy, shares them.
 */
#ifndef RH_STYLE_MANAGER_H
#define RH_STYLE_MANAGER_H

#include "DA_MsgPackReader.h"
#include "FS_FileReadBuffer.h"
#include "StyleColors.h"
#include "StyleKeys.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

// Colours and decoration image names of the package's style file. Application task only.
class StyleManager : public Core::Gui::StyleColors
{
public:
    enum ImageDefinition_enum
    {
        // The slots count up from the style key of the first background, one per entry, so
        // MainMenuBackground1Process is that key plus 1 and FailuresWarningRight that key plus 51;
        // a slot inserted or moved shifts every value after it.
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

    // Sets the size of the static colour table; the table holds at most 57 colours.
    static constexpr unsigned int maxNumberOfColors = 57;
    // Size of the static image name buffer that every getImageToDefinition call writes into.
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
    // Private, so only getInstance builds the manager; any other instance can only come from the
    // copy constructor.
    StyleManager();

    bool readVersion();
    bool readEntryPositions();
    bool readColorArray(bool& arrayFound, size_t& count);

    bool ready;
    Core::Filesystem::FileReadBuffer fileReadBuffer;
    Core::Data::MsgPackReader msgPackReader;
    uint32_t imageObjectPosition;
    Style::StyleKeys keyMap;

    // Static, so a copy or a second instance reads the same colours that the getInstance manager
    // holds.
    static uint32_t colorArray[maxNumberOfColors];
    // Application task only: getImageToDefinition returns it, and asserts its caller.
    static char imageNameBuffer[IMAGE_NAME_BUFFER_SIZE];
};

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

#endif
