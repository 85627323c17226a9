#ifndef TEST_UNIT_HMIAPP_ELEMENT_VIEW_FIXTURE_H
#define TEST_UNIT_HMIAPP_ELEMENT_VIEW_FIXTURE_H

#include "EditorFixture.h"

#include "ME_EditorElementModel.h"
#include "StyleColors.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace EditorFixture {

// The editor fixture with element items of its own: the items' offsets stay at hand so
// a test builds a model straight from its entry, and views paint into the kit.
class ElementViewTest : public EditorTest
{
protected:
    void TearDown() override;

    // Loads the items after the given parameter definitions and those of Param100 and
    // ParamCondition; offsets[i] is item i's.
    void loadItems(const std::vector<MsgPackWriter>& items, const std::vector<MsgPackWriter>& parameters = {});
    template <typename Model> Model& make(size_t item, Hmi::App::Model::Widget::AbstractModel* parent = nullptr)
    {
        models.emplace_back(new Model(offsets.at(item), parent));
        dispatch();
        return *static_cast<Model*>(models.back().get());
    }
    template <typename View>
    View& show(Hmi::App::Model::Element::EditorElementModel* model, int16_t width = 217, int16_t height = 120)
    {
        View* view = new View(Hmi::Core::Entities::Rect(0, 0, width, height), nullptr);
        views.emplace_back(view);
        view->setModel(model);
        view->setVisible(true);
        return *view;
    }
    // Paints everything due and returns the kit's record of it.
    static std::string paint();
    static unsigned styleColor(Hmi::Core::Gui::StyleColors::ColorDefinition_enum color);
    // The pixels of the display that differ from `colour` inside the given rectangle.
    static PixelSet pixelsNotOf(unsigned colour, int x0, int y0, int x1, int y1);

    std::vector<uint32_t> offsets;
    std::vector<std::unique_ptr<Hmi::Core::Gui::AbstractWidget>> views;
    std::vector<std::unique_ptr<Hmi::App::Model::Element::EditorElementModel>> models;
};

} // namespace EditorFixture

#endif
