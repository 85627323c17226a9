// The formatted-text markup over the input, laid out by the texture engine in a fixed
// box as a text widget does: drawn, measured, paged and every page drawn, with
// arguments that expand to text of their own.

#include "FontManager.h"
#include "FuzzSupport.h"
#include "GUI.h"
#include "ITextureDynamicContentHandler.h"
#include "TextureEngine.h"
#include "TextureEngineData.h"

#include <string>

using Hmi::Core::Entities::Rect;
using Hmi::Core::Entities::Size;
using Hmi::Core::Font::FontManager;
using Hmi::Core::Gui::TextureEngine;
using Hmi::Core::Gui::TextureEngineData;
using Hmi::Core::Gui::TextureEnginePageData;

namespace {

// Parameter values as the parameter service would give them: plain and empty texts,
// a long one, and one with markup of its own, which must be shown, not obeyed.
class Arguments : public Hmi::Core::Gui::ITextureDynamicContentHandler
{
public:
    bool isValid() const override { return true; }
    bool isDataPending() const override { return false; }
    std::string getArgumentText(unsigned short n) override
    {
        static const char* const texts[] = {"12.5 m\xC2\xB3/h", "", "\\b{bold}\\par \\arg2{x}\\arg1", "\xE2\x82\xAC"};
        return n == 7 ? std::string(300, 'W') : texts[n % 4];
    }
    void setObserver(Hmi::Core::Gui::TextureDynamicContentObserver*) override {}
    void setPaintActive(bool) override {}
    bool refreshParameters() override { return false; }
};

void installFontsOnce()
{
    static bool installed = false;
    if (!installed) {
        auto* font = const_cast<GUI_FONT*>(&GUI_Font16B_ASCII);
        FontManager& fonts = FontManager::getInstance();
        fonts.addCFileFont(font, 1, FontManager::FS_Normal);
        fonts.addCFileFont(font, 1, FontManager::FS_Bold);
        fonts.addCFileFont(font, 2, FontManager::FS_Normal);
        installed = true;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::setUpOnce();
    Fuzz::startKitOnce();
    installFontsOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Arguments arguments;
    TextureEngineData box;
    box.setRect(Rect(10, 10, 200, 120));
    box.setText(text.c_str());
    box.setDynamicContentHandler(&arguments);
    TextureEngine engine;
    engine.setData(&box);
    engine.draw();
    engine.simulateTextHeight(150);
    engine.simulateTextDimensions();
    for (TextureEnginePageData& page : engine.simulateTextPaging(Size(200, 60))) {
        engine.drawPage(page);
    }
    return 0;
}
