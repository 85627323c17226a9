/*
 * Implements the screen view fixture. SetUp installs the title fonts, writes the demo style to the
 * temporary volume, loads it through the style manager, and then writes and opens an English
 * translation file. TearDown closes the translator and the style manager before the base teardown.
 * The helpers build a UIDL from caller-made screens plus parameter 1, create screen models, read
 * style colours as 24-bit values and record one full paint.
 */
#include "ScreenViewFixture.h"

#include "GUI_Test.h"
#include "LO_Translator.h"
#include "RH_StyleManager.h"
#include "RH_UidlReader.h"
#include "TranslationFileWriter.h"
#include "WM.h"

using Hmi::Core::Localization::Translator;
using Hmi::Service::ResourceHandling::StyleManager;

void ScreenViewTest::SetUp()
{
    FontKitTest::SetUp();
    GuiTest::installTitleFonts();
    const std::string style = GuiTest::demoFile("DemoFull.sty");
    // An empty string means the demo style could not be read; the assert ends SetUp there.
    ASSERT_FALSE(style.empty()) << "demo style missing";
    volume.writeFile("\\style.sty", style);
    ASSERT_TRUE(StyleManager::getInstance().setFilename("\\style.sty"));
    loadTexts();
}

void ScreenViewTest::TearDown()
{
    Translator::getInstance().close();
    StyleManager::getInstance().close();
    FontKitTest::TearDown();
}

void ScreenViewTest::loadTexts(const std::map<uint32_t, std::string>& extra)
{
    volume.makeDirectory("\\resources");
    TranslationFileLayout texts;
    // Extra texts replace fixture texts that share their id, because they are assigned into the
    // same map.
    texts.tableEntries = 40;
    texts.texts = {{ShortTitle, "Pump settings"},
                   {LongTitle, "Maximum flow limit of the pump"},
                   {InfoText, "Sets how the pump runs"},
                   {ShortHint, "Help"},
                   {LongHint, "More options for this screen"},
                   {DisabledInfoText, "Not available now"}};
    for (const auto& text : extra) {
        texts.texts[text.first] = text.second;
    }
    // The translator is closed before its file is rewritten, then reopened from the new file.
    Translator::getInstance().close();
    volume.writeFile("\\resources\\en.tr", buildTranslationFile(texts).bytes);
    Translator::getInstance().setSearchPath("\\resources");
    ASSERT_TRUE(Translator::getInstance().openLanguageFile("en.tr"));
}

void ScreenViewTest::loadScreens(const std::vector<MsgPackWriter>& screens)
{
    // Works on a copy, so the caller's list stays unchanged when parameter 1 is appended.
    std::vector<MsgPackWriter> elements = screens;
    elements.push_back(parameter(1).build());
    ASSERT_TRUE(loadUidl(volume, uidlFile(elements)));
}

std::unique_ptr<ScreenViewTest::AbstractScreenModel> ScreenViewTest::model(uint32_t screenId)
{
    return std::unique_ptr<AbstractScreenModel>(new AbstractScreenModel(screenId));
}

unsigned ScreenViewTest::styleColor(Hmi::Core::Gui::StyleColors::ColorDefinition_enum color)
{
    // Masks to 24 bits so colours compare equal to pixels read back from the frame buffer.
    return StyleManager::getInstance().getColor(color) & 0xFFFFFFu;
}

std::string ScreenViewTest::paintAll()
{
    // Recording starts before WM_Activate and GUI_Exec, so every drawing call of this pass is in
    // the returned text.
    GUI_REC_Start();
    WM_Activate();
    GUI_Exec();
    GUI_REC_Stop();
    return GUI_REC_GetText();
}

UidlEntry titledScreen(uint32_t id, const std::string& type, uint32_t title, uint32_t info, uint32_t hint)
{
    UidlEntry entry = screen(id, type);
    // A zero id leaves its key out; the hint is stored as a context entry whose name is the hint
    // text.
    if (title != 0) {
        entry.u(UIDL::KeyTTitle, title);
    }
    if (info != 0) {
        entry.u(UIDL::KeyTInfo, info);
    }
    if (hint != 0) {
        entry.value(UIDL::KeyContext, UidlEntry().u(UIDL::KeyTName, hint).build());
    }
    return entry;
}
