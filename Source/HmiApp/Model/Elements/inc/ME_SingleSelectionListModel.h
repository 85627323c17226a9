#ifndef ME_SINGLE_SELECTION_LIST_MODEL_H
#define ME_SINGLE_SELECTION_LIST_MODEL_H

#include "AbstractListModel.h"
#include "ME_EditorElementModel.h"
#include "MW_ListEntry.h"

#include <cstdint>
#include <deque>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

// A parameter that takes one value of a fixed list of named entries: the entry whose
// value the parameter holds is ticked, Enter ticks the selected entry and hands its value
// to the base, which writes it at once or keeps it for the screen's transaction.
class SingleSelectionListModel : public EditorElementModel, public Core::Gui::AbstractListModel
{
public:
    using ListEntry = Widget::ListEntry;

    SingleSelectionListModel(const uint32_t& uidlPosition, Widget::AbstractModel* parent);
    explicit SingleSelectionListModel(Widget::AbstractModel* parent);
    ~SingleSelectionListModel() override = default;

    void sendModelEvent(Core::Gui::ModelEventType_enum type) override;
    bool isSelectable() const override { return true; }
    void refreshParameter() override;
    void parameterDataReceived(const Parameter& received) override;
    Core::Gui::AbstractListItem& getItem(const uint16_t& index) override;
    // Ticks the index-th visible entry; false for a disabled entry or an index past the
    // end, which leave the tick where it was.
    virtual bool checkItemAt(const uint16_t& index);
    // The visible entries.
    uint16_t getNumberOfItems() override;

    ListEntry& getListEntry(const uint16_t& index);
    ListEntry& getListEntryWithValue(int32_t value);
    ListEntry& getSelectedEntry();
    Service::ResourceHandling::UidlAction* getUidlActionAt(const uint16_t& index);
    Widget::InfoBoxModel* getInfoBoxModelAt(const uint16_t& index);
    bool getEnabledStateAt(const uint16_t& index);
    uint32_t getNumberOfRows() const { return numOfRows; }
    void setNumberOfRows(uint32_t rows) { numOfRows = rows; }
    void addItem(const ListEntry& entry);
    void clear();

protected:
    // The model counts as pending while it waits itself or the first entry condition
    // that waits is met.
    bool isPendingWithEntries();

    int32_t tickFallback;
    uint32_t numOfRows;
    // A deque: entries read in place keep their address, so their activations and info
    // texts stay with them.
    std::deque<ListEntry> entryList;

private:
    void readEntries(Service::ResourceHandling::UidlReader& reader);
    bool readEntry(Service::ResourceHandling::UidlReader& reader, uint32_t position, ListEntry& entry);
    void requestEntryActivations();
};

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
