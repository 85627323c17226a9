/*
 * Builds a fixed table that maps each element type string to an element type and a function
 * creating its model. getEditorElementTable exposes the table for the life of the program. Each
 * row's fourth value matches its creator's int parameter; only the creators here use it.
 */
#include "ME_EditorElementTable.h"
#include "ME_AnalogSingleSelectionListModel.h"
#include "ME_LocalizationListModel.h"
#include "ME_BacNetModel.h"
#include "ME_DecisionModel.h"
#include "ME_HomeModel.h"
#include "ME_NumericAnalogModels.h"
#include "ME_NumericModel.h"
#include "ME_SingleSelectionListModel.h"
#include "ME_ProgressBarElementModel.h"
#include "ME_ShowImageModel.h"
#include "ME_SpacerModel.h"
#include "ME_TextElementModel.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

namespace {

using E = EditorElementModel;

// The creator of a row whose model takes its kind from the row, as the numeric ones do.
template <typename ModelClass>
EditorElementModel* createKindModel(const uint32_t& position, Widget::AbstractModel* parent, int kind)
{
    // The nothrow new yields null instead of throwing when allocation fails, so every creator can
    // return null.
    return new (std::nothrow) ModelClass(position, static_cast<E::ElementType_enum>(kind), parent);
}

EditorElementModel* createNumericModel(const uint32_t& position, Widget::AbstractModel* parent, int kind)
{
    return new (std::nothrow) NumericModel(position, static_cast<E::ElementType_enum>(kind), parent);
}

EditorElementModel* createPumpLimitModel(const uint32_t& position, Widget::AbstractModel* parent, int onLimit)
{
    // Both pump limit rows share this creator; only their last value, 0 or 1, picks the off or on
    // limit.
    return new (std::nothrow) NumericAnalogPumpLimitModel(position, parent, onLimit != 0);
}

EditorElementModel* createLocalizationListModel(const uint32_t& position, Widget::AbstractModel* parent, int type)
{
    return new (std::nothrow)
        LocalizationListModel(position, parent, static_cast<LocalizationListModel::LocalizationType_enum>(type));
}

using L = LocalizationListModel;

// The row value is ignored: the home image model always gets TypeHomeImage.
EditorElementModel* createHomeImageModel(const uint32_t& position, Widget::AbstractModel* parent, int)
{
    return new (std::nothrow) HomeModel<ShowImageModel>(position, E::TypeHomeImage, parent);
}

EditorElementModel* createHomeNumericModel(const uint32_t& position, Widget::AbstractModel* parent, int kind)
{
    // The two home numeric rows pass their own type as the kind, so one creator serves both.
    return new (std::nothrow) HomeModel<NumericModel>(position, static_cast<E::ElementType_enum>(kind), parent);
}

// Rows without a creator wait for their element classes; until then their strings are
// refused as unknown ones.
const EditorElementTableRow rows[] = {
    {"numeric", E::TypeNumeric, &createNumericModel, E::TypeNumeric},
    {"numeric_slider", E::TypeNumericSlider, &createNumericModel, E::TypeNumericSlider},
    {"numeric_brightness", E::TypeNumericBrightness, &createNumericModel, E::TypeNumericBrightness},
    {"numeric_home_bargraph", E::TypeNumericHomeBargraph, &createHomeNumericModel, E::TypeNumericHomeBargraph},
    {"numeric_home_digit", E::TypeNumericHomeDigit, &createHomeNumericModel, E::TypeNumericHomeDigit},
    {"numeric_home_image", E::TypeHomeImage, &createHomeImageModel, 0},
    {"numeric_analog_pump_limit_off", E::TypeNumeric, &createPumpLimitModel, 0},
    {"numeric_analog_pump_limit_on", E::TypeNumeric, &createPumpLimitModel, 1},
    {"numeric_analog_input_x1", E::TypeNumeric, &createElementModel<NumericAnalogInputX1Model>, 0},
    {"numeric_analog_input_x2", E::TypeNumeric, &createElementModel<NumericAnalogInputX2Model>, 0},
    {"numeric_analog_input_y", E::TypeNumeric, &createElementModel<NumericAnalogInputYModel>, 0},
    {"list", E::TypeSingleSelectionList, &createElementModel<SingleSelectionListModel>, 0},
    {"language_for_country", E::TypeLocalizationList, &createLocalizationListModel,
     L::LocalizationTypeLanguageForCountry},
    {"language_all", E::TypeLocalizationList, &createLocalizationListModel, L::LocalizationTypeLanguageAll},
    {"country_list", E::TypeLocalizationList, &createLocalizationListModel, L::LocalizationTypeCountry},
    {"unit_list", E::TypeLocalizationList, &createLocalizationListModel, L::LocalizationTypeUnit},
    {"analoglist", E::TypeSingleSelectionList, &createElementModel<AnalogSingleSelectionListModel>, 0},
    {"decision", E::TypeDecision, &createKindModel<DecisionModel>, E::TypeDecision},
    {"text", E::TypeText, &createElementModel<TextElementModel>, 0},
    {"spacer", E::TypeSpacer, &createElementModel<SpacerModel>, 0},
    {"bacnet", E::TypeBacNet, &createElementModel<BacNetModel>, 0},
    {"progress", E::TypeProgressBar, &createElementModel<ProgressBarElementModel>, 0},
    {"image", E::TypeImage, &createElementModel<ShowImageModel>, 0},
};

// The count comes from the array size, so adding a row needs no other change.
const EditorElementTable table = {rows, sizeof(rows) / sizeof(rows[0])};

} // namespace

const EditorElementTable& getEditorElementTable()
{
    return table;
}

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi
