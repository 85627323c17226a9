#ifndef ME_LOCALIZATION_LIST_MODEL_H
#define ME_LOCALIZATION_LIST_MODEL_H

#include "AbstractListItem.h"
#include "AbstractListModel.h"
#include "ME_EditorElementModel.h"
#include "MW_InfoBoxModel.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <string>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

// One language, country or unit set of a localisation list.
class LocalizationListEntry : public Core::Gui::AbstractListItem
{
public:
    static constexpr size_t showNameSize = 101;

    LocalizationListEntry();
    // A copy names itself: itemName points at the copy's own showName.
    LocalizationListEntry(const LocalizationListEntry& other);
    LocalizationListEntry& operator=(const LocalizationListEntry& other);
    ~LocalizationListEntry() override = default;

    // The shared entry for an index past the end or for no tick; handed out empty.
    static LocalizationListEntry& emptyEntry();

    void setShowName(const char* text);

    char showName[showNameSize];
    bool isSelected;
    int32_t numericValue;
    Widget::InfoBoxModel infoBoxModel;
};

// The choice of the display's language, country or unit set. The entries come from the
// locale's tables (the unit sets from the UIDL); saving writes the parameter and switches
// the locale at once.
class LocalizationListModel : public EditorElementModel, public Core::Gui::AbstractListModel
{
public:
    enum LocalizationType_enum
    {
        LocalizationTypeLanguageForCountry = 0,
        LocalizationTypeLanguageAll = 1,
        LocalizationTypeCountry = 2,
        LocalizationTypeUnit = 3
    };

    // The value of the entry that leads to the list of all languages.
    static constexpr int32_t moreLanguagesValue = 255;
    static const char* const isoNameSpacer;

    LocalizationListModel(const uint32_t& uidlPosition, Widget::AbstractModel* parent, LocalizationType_enum type);
    explicit LocalizationListModel(Widget::AbstractModel* parent);
    ~LocalizationListModel() override = default;

    void sendModelEvent(Core::Gui::ModelEventType_enum type) override;
    bool isSelectable() const override { return true; }
    void saveParameter(bool direct) override;
    void refreshParameter() override;
    void parameterDataReceived(const Parameter& received) override;
    Core::Gui::AbstractListItem& getItem(const uint16_t& index) override;
    virtual bool checkItemAt(const uint16_t& index);
    uint16_t getNumberOfItems() override;

    LocalizationListEntry& getEntry(const uint16_t& index);
    LocalizationListEntry& getSelectedEntry();
    Widget::InfoBoxModel* getInfoBoxModelAt(const uint16_t& index);
    LocalizationType_enum getLocalizationType() const { return localizationType; }
    uint32_t getNumberOfRows() const { return numOfRows; }
    void setNumberOfRows(uint32_t rows) { numOfRows = rows; }
    void addItem(const LocalizationListEntry& entry);
    void clear();

    // The info text of a country: its name in bold above its flag, or the plain name
    // without a flag.
    static std::string countryInfoText(const char* name, const char* flagImage);

protected:
    uint32_t numOfRows;
    // Entries read in place keep their address, so their info texts stay with them.
    std::deque<LocalizationListEntry> entryList;
    LocalizationType_enum localizationType;
    std::string infoBoxText;

private:
    void createLanguageList();
    void createLanguageForCountryList();
    void addLanguages(const std::list<std::string>& isoNames);
    void addMoreLanguagesEntry();
    void createCountryList();
    void createUnitList(Service::ResourceHandling::UidlReader& reader);
    bool readUnitEntry(Service::ResourceHandling::UidlReader& reader, uint32_t position, LocalizationListEntry& entry);
    void chooseLanguageSelectionScreen();
    void switchCountry(int32_t storageId);
    bool storeLanguageAndUnitSet();
};

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
