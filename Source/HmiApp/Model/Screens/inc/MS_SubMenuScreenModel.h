#ifndef MS_SUB_MENU_SCREEN_MODEL_H
#define MS_SUB_MENU_SCREEN_MODEL_H

#include "GuiNamespace.h"
#include "ME_SubMenuItemModel.h"
#include "MS_AbstractScreenModel.h"

#include <cstdint>
#include <deque>
#include <list>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// The entries of a sub-menu or welcome screen, built one at a time: an entry whose
// activation waits for a parameter holds the rest back until it is ready, so the
// entries keep their menu order.
class SubMenuScreenModel : public AbstractScreenModel
{
public:
    using SubMenuItemModel = Element::SubMenuItemModel;
    using ItemModelList = std::deque<SubMenuItemModel*>;

    SubMenuScreenModel(const uint32_t& screenId, const char* headlineIcon, const uint32_t& subMenuLevel);
    ~SubMenuScreenModel() override;

    SubMenuScreenModel(const SubMenuScreenModel&) = delete;
    SubMenuScreenModel& operator=(const SubMenuScreenModel&) = delete;

    void sendModelEvent(Core::Gui::ModelEventType_enum event) override;
    using AbstractScreenModel::isPending;
    bool isPending() const override;

    bool hasCreatedAllItemModels() const { return itemModelsFromUidl.empty(); }
    const ItemModelList& getItemModels() const { return itemModels; }
    const char* getIcon() const { return headlineIconFilename; }
    uint16_t getSubMenuLevel() const { return static_cast<uint16_t>(subMenuLevel); }
    std::deque<int> getVisibleItems() const;

private:
    void createSubMenuItemModels();
    void addItemModel(SubMenuItemModel* item);

    ItemModelList itemModels;
    std::list<uint32_t> itemModelsFromUidl;
    SubMenuItemModel* nextItemModel;
    const char* headlineIconFilename;
    uint32_t subMenuLevel;
    int32_t counter;
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
