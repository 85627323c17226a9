#ifndef I_TEXTURE_DYNAMIC_CONTENT_HANDLER_H
#define I_TEXTURE_DYNAMIC_CONTENT_HANDLER_H

#include <string>

namespace Hmi {
namespace Core {
namespace Gui {

class TextureDynamicContentObserver
{
public:
    virtual ~TextureDynamicContentObserver() = default;
    virtual void textureDynamicContentChanged() = 0;
};

// Supplies the texts of "\arg" words while a text is drawn.
class ITextureDynamicContentHandler
{
public:
    virtual ~ITextureDynamicContentHandler() = default;
    virtual bool isValid() const = 0;
    virtual bool isDataPending() const = 0;
    virtual std::string getArgumentText(unsigned short n) = 0;
    virtual void setObserver(TextureDynamicContentObserver* observer) = 0;
    virtual void setPaintActive(bool active) = 0;
    virtual bool refreshParameters() = 0;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif
