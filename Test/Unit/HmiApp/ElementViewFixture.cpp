/*
 * Implements the element-view fixture: loading standalone items into a UIDL file and keeping only
 * their offsets, recording a paint pass of the GUI kit, and scanning display pixels.
 */
#include "ElementViewFixture.h"

#include "GUI.h"
#include "RH_StyleManager.h"
#include "WM.h"

namespace EditorFixture {

void ElementViewTest::TearDown()
{
    // Views go before models because `show` gave each view a raw model pointer.
    views.clear();
    models.clear();
    EditorTest::TearDown();
}

void ElementViewTest::loadItems(const std::vector<MsgPackWriter>& items, const std::vector<MsgPackWriter>& parameters)
{
    // The file's look-ups want a screen and a parameter.
    std::vector<MsgPackWriter> elements = {
        screen(1, "editor_full").build(),
        parameterDefinition(Param100, "canopen", "uint16").u(UIDL::KeyParameterExtId, 200).build(),
        parameterDefinition(ParamCondition, "canopen", "uint16").u(UIDL::KeyParameterExtId, 204).build()};
    // Index of the first item among all entries, counting the screen, both fixed parameters and
    // the caller's parameters.
    const size_t first = elements.size() + parameters.size();
    elements.insert(elements.end(), parameters.begin(), parameters.end());
    elements.insert(elements.end(), items.begin(), items.end());
    const UidlFile file = uidlFile(elements);
    // Keeps only the items' offsets, so `offsets[i]` is item i's.
    offsets.assign(file.offsets.begin() + static_cast<std::ptrdiff_t>(first), file.offsets.end());
    ASSERT_TRUE(loadUidl(volume, file));
    WM_Activate();
}

std::string ElementViewTest::paint()
{
    GUI_REC_Start();
    GUI_Exec();
    GUI_REC_Stop();
    return GUI_REC_GetText();
}

unsigned ElementViewTest::styleColor(Hmi::Core::Gui::StyleColors::ColorDefinition_enum color)
{
    return Hmi::Service::ResourceHandling::StyleManager::getInstance().getColor(color);
}

PixelSet ElementViewTest::pixelsNotOf(unsigned colour, int x0, int y0, int x1, int y1)
{
    PixelSet out;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // The bounds are inclusive on both axes. The expected colour is masked to its low 24
            // bits before comparing.
            if (color(x, y) != (colour & 0xFFFFFF)) {
                out.insert({x, y});
            }
        }
    }
    return out;
}

} // namespace EditorFixture
