#ifndef TEST_SUPPORT_TEST_ELEMENT_TABLE_H
#define TEST_SUPPORT_TEST_ELEMENT_TABLE_H

#include "ME_TextElementModel.h"

#include <cstdint>

// The element table of the tests (target simbra_test_element_table, linked through
// LIBS in place of the real one): "text" and "spacer" as in the program; "numeric" and
// "numeric_slider" as TestSelectableElementModel; "test_nomem" as a creator that finds
// the heap full.
class TestSelectableElementModel : public Hmi::App::Model::Element::TextElementModel
{
public:
    TestSelectableElementModel(const uint32_t& position, Hmi::App::Model::Widget::AbstractModel* parent)
        : TextElementModel(position, parent)
    {}

    bool isSelectable() const override { return true; }
    void refreshParameter() override
    {
        ++refreshCount;
        TextElementModel::refreshParameter();
    }

    uint32_t getRefreshCount() const { return refreshCount; }

private:
    uint32_t refreshCount = 0;
};

#endif
