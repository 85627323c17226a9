/*
 * Declares the editor overlay: an OverlayScreen whose body is a VBoxLayoutWidget holding
 * EditorElement views that editorElementFactory builds from an ElementType_enum. elementViewList
 * keeps the views in layout order and selectedViewIndex points into it. selectNext,
 * selectPrevious, reSelect and deselectCurrentItem move or drop that selection, and the private
 * enterKey and backKey handle the keys that userEvent receives. layoutViews, finishEditor and
 * finishScreen are virtual, so a derived screen can replace how the views are placed and how
 * editing ends.
 */
#ifndef VS_EDITOR_SCREEN_H
#define VS_EDITOR_SCREEN_H

#include "CO_Event.h"
#include "ME_EditorElementModel.h"
#include "OverlayScreen.h"
#include "Rect.h"
#include "VBoxLayoutWidget.h"

#include <cstdint>
#include <vector>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class EditorScreenModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Element {
class EditorElement;
} // namespace Element

namespace Screen {

// One to three editor elements stacked in an overlay. Enter saves the selected element
// into the screen's parameter transaction and steps forward, Back steps backward; the
// screen is left at either end. The layout waits until no element is pending.
class EditorScreen : public OverlayScreen
{
public:
    using EditorElement = Element::EditorElement;
    using ElementType_enum = Model::Element::EditorElementModel::ElementType_enum;

    // layoutArea is the rect given to the element layout; maxLayoutElements limits how many
    // element views it holds.
    EditorScreen(OverlayType_enum type, const Core::Entities::Rect& layoutArea, uint16_t maxLayoutElements,
                 Core::Gui::AbstractWidget* parent);
    EditorScreen(OverlayType_enum type, const Core::Entities::Rect& layoutArea, uint16_t maxLayoutElements,
                 ColorDefinition_enum bkgColor, ColorDefinition_enum titleColor, ColorDefinition_enum subtitleColor,
                 Core::Gui::AbstractWidget* parent);
    ~EditorScreen() override;

    void setFocus(bool focus, FocusReason_enum reason) override;
    void setEnabled(bool enable) override;
    void modelEvent(Core::Gui::ModelEventType_enum event) override;
    void userEvent(Core::Application::Event& event) override;
    Model::Widget::InfoBoxModel* getInfoBoxModel() override;
    virtual void layoutViews();
    virtual void finishEditor();
    virtual void finishScreen();

    void setScreenModel(Model::Screen::EditorScreenModel* model);
    Model::Screen::EditorScreenModel* getScreenModel() const;
    void setLayoutBackgroundColor(ColorDefinition_enum color);
    void setLayoutBackgroundColor(ColorDefinition_enum enabled, ColorDefinition_enum disabled);
    void enableParameterRefresh(bool enable);

    EditorElement* getSelectedChildView();
    int16_t getSelectedViewIndex() const { return selectedViewIndex; }
    const std::vector<EditorElement*>& getElementViews() const { return elementViewList; }
    Core::Gui::VBoxLayoutWidget* getLayoutWidget() const { return layoutWidget; }
    void deselectCurrentItem();
    void reSelect();
    bool selectNext();
    bool selectPrevious();

protected:
    void clear();
    void createViews();
    EditorElement* editorElementFactory(ElementType_enum type);

    std::vector<EditorElement*> elementViewList;
    // Signed, so a value below zero can stand for no selection.
    int16_t selectedViewIndex;
    Core::Gui::VBoxLayoutWidget* layoutWidget;
    // The per-screen limit passed in at construction; derived screens declare theirs as
    // maxNumberOfElements.
    uint16_t maxLayoutElements;
    ColorDefinition_enum layoutBkgColorEnabled;
    ColorDefinition_enum layoutBkgColorDisabled;

private:
    void placeLayout();
    // Both take an index into elementViewList.
    bool isViewVisible(size_t index) const;
    bool isEligible(size_t index) const;
    void select(int16_t index);
    void enterKey(Core::Application::Event& event);
    void backKey(Core::Application::Event& event);
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif
