#ifndef MW_CONTEXT_MENU_LIST_MODEL_H
#define MW_CONTEXT_MENU_LIST_MODEL_H

#include "AbstractListModel.h"
#include "AbstractModel.h"
#include "MW_ListEntry.h"

#include <cstddef>
#include <cstdint>
#include <list>

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {

class ContextModel;

// The entries of the context menu, read from the screen's menu array: invisible ones
// left out, a help entry always offered, at most seven.
class ContextMenuListModel : public AbstractModel, public Core::Gui::AbstractListModel
{
public:
    static constexpr uint16_t MaxContextMenuEntries = 7;
    // The menu reads at most 99 bytes of a name, fewer than an entry holds.
    static constexpr size_t nameBufferSize = 100;

    ContextMenuListModel();
    ~ContextMenuListModel() override = default;
    ContextMenuListModel(const ContextMenuListModel&) = delete;
    ContextMenuListModel& operator=(const ContextMenuListModel&) = delete;

    // True when the list is final; false without a model or while conditions wait.
    bool setContextModel(ContextModel* model);
    ContextModel* getContextModel() const { return model; }
    bool addMenuEntries();
    bool requestActivationConditions();
    bool hasPendingElements() const;
    void cleanUpInvisibleEntries();
    bool checkForExistingHelpEntry() const;
    void addDefaultHelpEntry();
    bool checkForMaxMenuEntries();

    void sendModelEvent(Core::Gui::ModelEventType_enum type) override;
    Core::Gui::AbstractListItem& getItem(const uint16_t& row) override;
    uint16_t getNumberOfItems() override;
    // The entry at the row; null past the end.
    const ListEntry* getEntry(uint16_t row) const;

private:
    void finishList();

    ContextModel* model;
    // A list: the entries' activations report to this model from where they stand.
    std::list<ListEntry> entryList;
};

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
