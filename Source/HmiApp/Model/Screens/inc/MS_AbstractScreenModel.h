#ifndef MS_ABSTRACT_SCREEN_MODEL_H
#define MS_ABSTRACT_SCREEN_MODEL_H

#include "AbstractModel.h"
#include "DynamicText.h"
#include "MW_ContextModel.h"
#include "MW_InfoBoxModel.h"
#include "RH_UidlReader.h"
#include "ScreenKeys.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// Base of every screen model: reads the screen's common UIDL content (type, title,
// subtitle, info box, context) when it is built. The screen instance has entered the
// same screen map just before.
class AbstractScreenModel : public Widget::AbstractModel
{
public:
    explicit AbstractScreenModel(const uint32_t& screenId);
    ~AbstractScreenModel() override;

    // The pending flag; the const form below is the screen's own answer.
    using Widget::AbstractModel::isPending;
    virtual Widget::InfoBoxModel* getScreenInfoBoxModel();
    virtual bool isPending() const;

    uint32_t getScreenId() const { return screenId; }
    UIDL::ScreenType getScreenType() const { return type; }
    Widget::ContextModel* getScreenContextModel() { return &contextModel; }
    Core::Gui::DynamicText* getScreenTitle() { return &titleStr; }
    Core::Gui::DynamicText* getScreenSubTitle() { return &subtitleStr; }
    Service::ResourceHandling::UidlReader& getUidlReader();

    void disableScreenInfoBoxContent();
    void disableScreenContextContent();

    static bool needsTitle(UIDL::ScreenType type);

protected:
    const uint32_t screenId;
    UIDL::ScreenType type;
    Core::Gui::DynamicText titleStr;
    Core::Gui::DynamicText subtitleStr;
    Widget::InfoBoxModel infoBoxModel;
    Widget::ContextModel contextModel;
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
