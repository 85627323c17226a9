#ifndef IMAGE_H
#define IMAGE_H

#include "GUI_Type.h"
#include "GuiElement.h"
#include "Point.h"
#include "Size.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Gui {

// A picture of the package (BMP, JPEG, GIF or streamed bitmap, by extension) or a bitmap
// linked into the program, drawn by its owner inside the owner's window. Each state has
// its own file: "dis_", "sel_" or "seldis_" in front of the plain name.
class Image : public GuiElement
{
public:
    enum ImageFormat
    {
        UnknownFormat = 0,
        BmpFormat = 1,
        JPEGFormat = 2,
        GIFFormat = 3,
        SeggerStreamFormat = 4,
        CFileFormat = 5
    };

    static constexpr int16_t PLACEHOLDER_GEOMETRY = 10;
    static constexpr const char* DisabledPrependix = "   dis_";
    static constexpr const char* SelectedPrependix = "   sel_";
    static constexpr const char* SelectedDisabledPrependix = "seldis_";

    Image();
    explicit Image(const char* filename);
    Image(const Image& other);
    Image& operator=(const Image& other);
    ~Image() override;

    void setFilename(const char* name);
    void setExternalBitmap(const GUI_BITMAP* bitmap);
    void setState(const GuiState_enum& newState);
    GuiState state() const;
    void setRect(const Entities::Rect& rect) override;
    Entities::Rect getRect() const;
    void setPosition(const int16_t& x, const int16_t& y);
    void setPosition(const Entities::Point& position);
    Entities::Point getPosition() const;
    bool isValid() const;
    ImageFormat getFormat() const;
    Entities::Size getSize() const;
    Entities::Size getImageSize() const;
    Entities::Size paint() override;
    Entities::Size paint(const int16_t& x, const int16_t& y);
    const char* getFilenameToCurrentState() const;

private:
    static constexpr unsigned PREFIX_LENGTH = 7;
    static constexpr unsigned MAX_NAME_LENGTH = 255;

    void clear();
    void buildStateFilename();
    bool paintFromCache(const char* name, const int16_t& x, const int16_t& y) const;
    bool paintFromFile(const char* name, const int16_t& x, const int16_t& y) const;
    Entities::Size sizeFromCache(const char* name) const;
    Entities::Size sizeFromFile(const char* name) const;
    void copyFrom(const Image& other);

    ImageFormat format;
    GuiState imageState;
    Entities::Point imageCooridate;
    Entities::Size boundSize;
    bool isSizeBounded;
    const GUI_BITMAP* externalBitmap;
    char filenameBuffer[PREFIX_LENGTH + MAX_NAME_LENGTH + 1];
    char* originFileNamePtr;
    char* stateFileNamePtr;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif
