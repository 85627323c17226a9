/*
 * Runs a list for choosing a language, a country or a unit set. After reading the row count, the
 * constructor fills the entries by type: from the locale's translations, from the languages of the
 * current country plus a "more languages" entry, from the supported countries, or from the UIDL
 * entries for units. Checking an item ticks one entry and puts its `numericValue` into the
 * parameter. `saveParameter` stores that value and applies the choice to the `Locale`, except for
 * the "more languages" entry, which instead sets the action that navigates to the screen of all
 * languages. Each layout event ticks the entries again from the parameter's value.
 */
#include "ME_LocalizationListModel.h"

#include "FH_FailureHandler.h"
#include "LO_Country.h"
#include "LO_Language.h"
#include "LO_Locale.h"
#include "LO_UnitSet.h"
#include "LogManager.h"
#include "MW_ListEntry.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "RH_UidlActionFactory.h"
#include "RH_UidlReader.h"
#include "UidlKeys.h"

#include <cassert>
#include <cstring>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

using Core::Container::DataContainer;
using Core::Localization::Country;
using Core::Localization::CountryIdent_enum;
using Core::Localization::Language;
using Core::Localization::LanguageIdent_enum;
using Core::Localization::Locale;
using Core::Localization::UnitSet;
using Service::FailureHandling::FailureHandler;
using Service::ParameterService::ParameterFactory;
using Service::ResourceHandling::UidlActionFactory;
using Service::ResourceHandling::UidlReader;

namespace {

// A null or empty name counts as missing.
bool isMissing(const char* text)
{
    return text == nullptr || text[0] == '\0';
}

std::string showNameOf(const char* isoName, const char* name)
{
    // The ISO name and the name joined by the spacer, for example "de - Deutsch".
    return std::string(isoName) + LocalizationListModel::isoNameSpacer + name;
}

// A storage parameter of the country choice; invalid, with its ERROR line, when the UIDL
// does not define it as an unsigned parameter.
Service::ParameterService::Parameter storageParameter(UidlReader& reader, UIDL::UIDLKey_enum key, const char* keyName)
{
    // A missing id gives a default-constructed parameter; callers check `isValid`.
    uint32_t id = 0;
    if (!reader.getDefaultParameterId(key, id)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Default parameter '%s' missing in the UIDL, country choice not stored", keyName);
        return Service::ParameterService::Parameter();
    }
    Service::ParameterService::Parameter parameter = ParameterFactory::createParameter(id);
    if (!parameter.isValid() || !parameter.getValue().isUnsignedInteger()) {
        HMI_LOG(LOG_LEVEL_ERROR, "Default parameter '%s' (%lu) is no unsigned parameter, country choice not stored",
                keyName, static_cast<unsigned long>(id));
        parameter.setValid(false);
    }
    return parameter;
}

void setStorageValue(Service::ParameterService::Parameter& parameter, uint16_t storageId)
{
    // Keeps the container's type, sets the storage id and clears pending before the write.
    DataContainer value = parameter.getValue();
    value.setNativeUInt(storageId);
    parameter.setValue(value);
    parameter.setPending(false);
}

} // namespace

const char* const LocalizationListModel::isoNameSpacer = " - ";

// ---- Entry ----

LocalizationListEntry::LocalizationListEntry() : showName(), isSelected(false), numericValue(0), infoBoxModel()
{
    // `itemName` is set from this entry's own `showName` buffer.
    itemName = showName;
}

LocalizationListEntry::LocalizationListEntry(const LocalizationListEntry& other)
    : AbstractListItem(other), isSelected(other.isSelected), numericValue(other.numericValue),
      infoBoxModel(other.infoBoxModel)
{
    // The whole buffer is copied, terminator included, and `itemName` is set again from this
    // entry's own buffer.
    std::memcpy(showName, other.showName, sizeof(showName));
    itemName = showName;
}

LocalizationListEntry& LocalizationListEntry::operator=(const LocalizationListEntry& other)
{
    // Self-assignment is skipped.
    if (this != &other) {
        AbstractListItem::operator=(other);
        std::memcpy(showName, other.showName, sizeof(showName));
        isSelected = other.isSelected;
        numericValue = other.numericValue;
        infoBoxModel = other.infoBoxModel;
        itemName = showName;
    }
    return *this;
}

LocalizationListEntry& LocalizationListEntry::emptyEntry()
{
    // One shared entry, reset to blank on every call. A reference returned earlier sees the reset,
    // and changes made through it are wiped on the next call.
    static LocalizationListEntry entry;
    entry = LocalizationListEntry();
    return entry;
}

void LocalizationListEntry::setShowName(const char* text)
{
    // The copy is bounded by the buffer size.
    Widget::copyEntryName(showName, sizeof(showName), text);
}

// ---- Construction ----

LocalizationListModel::LocalizationListModel(const uint32_t& uidlPosition, Widget::AbstractModel* parent,
                                             LocalizationType_enum type)
    : EditorElementModel(uidlPosition, TypeLocalizationList, parent), numOfRows(0), entryList(), localizationType(type),
      infoBoxText()
{
    // After a base error, such as a bad position, no list is built.
    if (hasError()) {
        return;
    }
    UidlReader& reader = getUidlReader();
    if (!reader.enterMap(uidlPosition)) {
        setError(HMI_MODEL_EDITOR_ELEMENT_INVALID_UIDL_POS);
        return;
    }
    unsigned int rows = 0;
    // The row count is required; without it the list stays empty with an error.
    if (!reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyNumOfRows), rows)) {
        setError(HMI_MODEL_LIST_UNDEFINED_TABLE_ROWS);
        return;
    }
    numOfRows = rows;
    switch (type) {
    case LocalizationTypeLanguageAll:
        createLanguageList();
        break;
    case LocalizationTypeCountry:
        createCountryList();
        break;
    case LocalizationTypeUnit:
        createUnitList(reader);
        break;
    case LocalizationTypeLanguageForCountry:
        createLanguageForCountryList();
        break;
    default:
        // Stops debug builds; with NDEBUG only the error is set.
        assert(false && "unknown localisation list type");
        setError(HMI_MODEL_INVALID);
        break;
    }
}

// Reads no UIDL; the list starts empty and is filled through `addItem`.
LocalizationListModel::LocalizationListModel(Widget::AbstractModel* parent)
    : EditorElementModel(TypeLocalizationList, parent), numOfRows(0), entryList(),
      localizationType(LocalizationTypeLanguageForCountry), infoBoxText()
{}

void LocalizationListModel::createLanguageList()
{
    entryList.clear();
    addLanguages(Locale::getInstance().getAvailableTranslationISOs());
}

void LocalizationListModel::createLanguageForCountryList()
{
    const std::list<std::string> isoNames = Locale::getInstance().getAvailableLanguageISOsForCurrentCountry();
    // With one or no language for the country, the full language list is shown instead, without
    // the "more languages" entry.
    if (isoNames.size() <= 1) {
        createLanguageList();
        return;
    }
    entryList.clear();
    addLanguages(isoNames);
    addMoreLanguagesEntry();
}

void LocalizationListModel::addLanguages(const std::list<std::string>& isoNames)
{
    for (const std::string& iso : isoNames) {
        // Unknown ISOs and languages without a name or ISO name are skipped.
        const LanguageIdent_enum language = Language::getLanguageToISO(iso.c_str());
        if (language == Core::Localization::LanguageUndefined) {
            continue;
        }
        const char* name = Language::getNameToLanguage(language);
        const char* isoName = Language::getISONameToLanguage(language);
        if (isMissing(name) || isMissing(isoName)) {
            continue;
        }
        entryList.emplace_back();
        LocalizationListEntry& entry = entryList.back();
        entry.setShowName(showNameOf(isoName, name).c_str());
        // The storage id is what the parameter holds and what `saveParameter` maps back to a
        // language.
        entry.numericValue = Language::getStorageIdToLanguage(language);
        entry.infoBoxModel.setInfoBoxTextGeneric(name);
    }
}

void LocalizationListModel::addMoreLanguagesEntry()
{
    UidlReader& reader = getUidlReader();
    std::string name;
    std::string info;
    // Both texts are required; otherwise no extra entry is added.
    if (!reader.getDefaultTranslatedString(UIDL::KeyTMoreLanguages, name) ||
        !reader.getDefaultTranslatedString(UIDL::KeyTMoreLanguagesInfoBox, info)) {
        return;
    }
    infoBoxText = info;
    entryList.emplace_back();
    LocalizationListEntry& entry = entryList.back();
    entry.setShowName(name.c_str());
    // This value marks the entry that `saveParameter` turns into navigation.
    entry.numericValue = moreLanguagesValue;
    entry.infoBoxModel.setInfoBoxTextGeneric(infoBoxText.c_str());
}

void LocalizationListModel::createCountryList()
{
    entryList.clear();
    for (unsigned int index = 0; index < Country::getNumberOfSupportedCountrys(); ++index) {
        const CountryIdent_enum country = Country::getCountryToIndex(index);
        const char* name = Country::getNameToCountry(country);
        const char* isoName = Country::getISONameToCountry(country);
        const char* flag = Country::getFlagImageToCountry(country);
        // Countries with a null name, ISO name or flag are skipped; an empty flag still passes and
        // gives a name-only info text.
        if (name == nullptr || isoName == nullptr || flag == nullptr) {
            continue;
        }
        entryList.emplace_back();
        LocalizationListEntry& entry = entryList.back();
        entry.setShowName(showNameOf(isoName, name).c_str());
        entry.numericValue = Country::getStorageIdToCountry(country);
        entry.infoBoxModel.setInfoBoxTextGeneric(countryInfoText(name, flag).c_str());
    }
}

std::string LocalizationListModel::countryInfoText(const char* name, const char* flagImage)
{
    if (isMissing(flagImage)) {
        return name;
    }
    // Otherwise the name and the flag image are wrapped in the info box's text codes.
    return std::string("\\c\\f1\\b") + name + "\\b0\\par13\\img" + flagImage;
}

void LocalizationListModel::createUnitList(UidlReader& reader)
{
    const Core::Data::MsgPackReader::PositionList positions =
        reader.getSubArrayInfo(static_cast<uint32_t>(UIDL::KeyEntries));
    // The first bad entry is removed and stops the loop with its error; entries read before it
    // stay.
    for (const uint32_t position : positions) {
        entryList.emplace_back();
        if (!readUnitEntry(reader, position, entryList.back())) {
            entryList.pop_back();
            return;
        }
    }
}

bool LocalizationListModel::readUnitEntry(UidlReader& reader, uint32_t position, LocalizationListEntry& entry)
{
    // An element that is no map has no text either; the package may come from the pump side.
    std::string name;
    if (!reader.enterMap(position) || !reader.getTranslatedString(UIDL::KeyTName, name)) {
        setError(HMI_MODEL_LIST_UNDEFINED_ENTRY_TEXT);
        return false;
    }
    entry.setShowName(name.c_str());
    int value = 0;
    // The value is required as well as the name.
    if (!reader.getMapIntValue(static_cast<uint32_t>(UIDL::KeyValue), value)) {
        setError(HMI_MODEL_LIST_UNDEFINED_ENTRY_VALUE);
        return false;
    }
    entry.numericValue = value;
    entry.infoBoxModel.collectUidlInfoBoxData(reader, UIDL::KeyTInfo, UIDL::KeyTInfoActiveText, UIDL::KeyTInfoDisabled);
    return true;
}

// ---- Entries ----

uint16_t LocalizationListModel::getNumberOfItems()
{
    // The count is clamped to the largest `uint16_t`.
    return entryList.size() < UINT16_MAX ? static_cast<uint16_t>(entryList.size()) : UINT16_MAX;
}

Core::Gui::AbstractListItem& LocalizationListModel::getItem(const uint16_t& index)
{
    return getEntry(index);
}

LocalizationListEntry& LocalizationListModel::getEntry(const uint16_t& index)
{
    // An index past the end gives the blank shared entry.
    return index < entryList.size() ? entryList[index] : LocalizationListEntry::emptyEntry();
}

LocalizationListEntry& LocalizationListModel::getSelectedEntry()
{
    // Returns the first ticked entry, or the blank one when none is ticked.
    for (LocalizationListEntry& entry : entryList) {
        if (entry.isChecked) {
            return entry;
        }
    }
    return LocalizationListEntry::emptyEntry();
}

Widget::InfoBoxModel* LocalizationListModel::getInfoBoxModelAt(const uint16_t& index)
{
    return &getEntry(index).infoBoxModel;
}

void LocalizationListModel::addItem(const LocalizationListEntry& entry)
{
    entryList.push_back(entry);
}

void LocalizationListModel::clear()
{
    entryList.clear();
}

// ---- Ticks ----

void LocalizationListModel::parameterDataReceived(const Parameter& received)
{
    // Every entry whose `numericValue` equals the value is ticked, and all others are unticked; no
    // match leaves nothing ticked.
    const int32_t value = received.getValue().asInt();
    for (LocalizationListEntry& entry : entryList) {
        entry.isChecked = entry.numericValue == value;
    }
    sendModelEvent(Core::Gui::SelectionChanged);
    setParameterValue(received.getValue());
}

bool LocalizationListModel::checkItemAt(const uint16_t& index)
{
    // An index past the end changes nothing and returns false.
    if (index >= entryList.size()) {
        return false;
    }
    for (size_t i = 0; i < entryList.size(); ++i) {
        entryList[i].isChecked = i == index;
    }
    // The entry's value goes in as an unsigned number, keeping the container's type.
    // `setParameterValue` writes it at once for an immediate parameter.
    DataContainer value = getParameterValue();
    value.setNativeUInt(static_cast<unsigned int>(entryList[index].numericValue));
    setParameterValue(value);
    return true;
}

void LocalizationListModel::refreshParameter()
{
    HMI_LOG(LOG_LEVEL_WARNING, "LocalizationListModel does not implement parameter refresh!");
}

void LocalizationListModel::sendModelEvent(Core::Gui::ModelEventType_enum type)
{
    // Other events reach only this element's listeners, never the parent.
    if (type != Core::Gui::LayoutEvent) {
        Widget::AbstractModel::sendModelEvent(type);
        return;
    }
    // Replaces the base's counting, since the base's `sendModelEvent` is not called here.
    countLayoutEvent();
    // The ticks first, so that the screen's layout finds the list at its ticked entry and
    // shows that entry's info text. Without a parameter there is no value to show.
    if (!isPending() && hasParameter()) {
        parameterDataReceived(parameter);
    }
    // Unlike the base, the parent gets the layout event before this element's own listeners.
    if (!isPending() && parent != nullptr) {
        parent->sendModelEvent(Core::Gui::LayoutEvent);
        Widget::AbstractModel::sendModelEvent(Core::Gui::LayoutEvent);
    }
}

// ---- Saving ----

void LocalizationListModel::saveParameter(bool)
{
    // A copy of the ticked entry, or a blank one when none is ticked.
    const LocalizationListEntry entry = getSelectedEntry();
    // The "more languages" entry saves no parameter and leaves the locale as it is.
    if (localizationType == LocalizationTypeLanguageForCountry && entry.numericValue == moreLanguagesValue) {
        chooseLanguageSelectionScreen();
        return;
    }
    // For every other choice the parameter is saved, non-direct, before the locale changes.
    EditorElementModel::saveParameter(false);
    Locale& locale = Locale::getInstance();
    switch (localizationType) {
    case LocalizationTypeCountry:
        switchCountry(entry.numericValue);
        break;
    case LocalizationTypeUnit:
        locale.setUnitSet(UnitSet::getUnitSetToStorageId(static_cast<uint16_t>(entry.numericValue)));
        break;
    case LocalizationTypeLanguageForCountry:
    case LocalizationTypeLanguageAll:
        locale.setLanguage(Language::getLanguageToStorageId(static_cast<uint16_t>(entry.numericValue)));
        break;
    default:
        assert(false && "unknown localisation list type");
        break;
    }
}

// The language is then chosen on the screen of all languages; the editor runs this
// action when it finishes.
void LocalizationListModel::chooseLanguageSelectionScreen()
{
    uint32_t screenId = 0;
    // Without the screen id a failure is reported and `uidlAction` stays unchanged.
    if (!getUidlReader().getDefaultScreenId(UIDL::KeyIdLanguageSelectionScreen, screenId)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Default screen id 'language_selection_all' missing in the UIDL");
        FailureHandler::reportFailure(HMI_MODEL_INVALID, LevelError);
        return;
    }
    uidlAction = UidlActionFactory::generateNavigateToScreenAction(screenId);
}

void LocalizationListModel::switchCountry(int32_t storageId)
{
    Locale& locale = Locale::getInstance();
    // The country's first language and its default unit set are applied together, in the order
    // country, language, unit set.
    const CountryIdent_enum country = Country::getCountryToStorageId(static_cast<uint16_t>(storageId));
    const LanguageIdent_enum language = Language::getLanguageToISO(Country::getLanguageIsoToCountry(country, 0));
    const Core::Localization::UnitSetIdent_enum unitSet = Country::getDefaultUnitSetToCountry(country);
    locale.setCountry(country);
    locale.setLanguage(language);
    locale.setUnitSet(unitSet);
    if (!storeLanguageAndUnitSet()) {
        FailureHandler::reportFailure(HMI_UNABLE_STORING_EDITOR_PARAMETER, LevelError);
    }
}

// Stores what the locale made current: a language without translation file has fallen
// back to English there.
bool LocalizationListModel::storeLanguageAndUnitSet()
{
    Locale& locale = Locale::getInstance();
    UidlReader& reader = getUidlReader();
    Parameter unitSetParameter = storageParameter(reader, UIDL::KeyUnitSetStorageId, "unit_set_storage_id");
    Parameter languageParameter = storageParameter(reader, UIDL::KeyLanguageStorageId, "language_storage_id");
    // Nothing is written unless both storage parameters are valid.
    if (!unitSetParameter.isValid() || !languageParameter.isValid()) {
        return false;
    }
    // The values are read back from the locale after it has applied them.
    setStorageValue(unitSetParameter, UnitSet::getStorageIdToUnitSet(locale.getUnitSet()));
    setStorageValue(languageParameter, Language::getStorageIdToLanguage(locale.getLanguage()));
    // The unit set is written first; if that fails, the language is not written.
    return parameterService.setParameter(unitSetParameter, false) &&
        parameterService.setParameter(languageParameter, false);
}

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi
