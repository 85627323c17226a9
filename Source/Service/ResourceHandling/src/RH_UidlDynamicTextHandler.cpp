/*
 * Supplies the argument strings of a dynamic text from parameters described in UIDL. collectData
 * parses the argument array into ArgumentData records. Each holds a parameter built from a
 * parameter reference, a view mode, an optional format or table position and, for double enum and
 * timestamp modes, an optional second parameter; collectData registers each parameter for polling
 * or a single request. dataReceived copies incoming values into the matching parameters and tells
 * the observer once nothing is pending and something changed. getArgumentText then formats by view
 * mode: a value, minimum or maximum with or without unit, a text from an enum table, or the time
 * elapsed since a timestamp measured against the SCU time.
 */
#include "RH_UidlDynamicTextHandler.h"

#include "FH_FailureHandler.h"
#include "LO_DateTime.h"
#include "LO_Translator.h"
#include "LogManager.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterReference.h"
#include "PS_ParameterReferenceFactory.h"
#include "PS_ParameterService.h"
#include "RH_UidlElementReading.h"

#include <cstring>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

using namespace ElementReading;
using Core::Container::DataContainer;
using Core::Localization::FormatConfig_struct;
using Core::Localization::Locale;
using ParameterService::ExtendedParameter;
using ParameterService::Parameter;
using ParameterService::ParameterFactory;
using ParameterService::ParameterPoller;
using ParameterService::ParameterReference;
using ParameterService::ParameterReferenceFactory;
using ParameterService::ParameterRegistry;

namespace {
// The value of a table entry: a number, or nil for "any", which compares as 0.
struct EntryValue
{
    // Set for a nil entry, which acts as the default in the enum lookups.
    bool isNil;
    // 0 for a nil entry, so a nil entry also matches a parameter value of 0.
    int value;
};

bool readEntryValue(UidlReader& reader, uint32_t position, EntryValue& entry)
{
    if (valueTypeAt(reader, position) == Core::Data::MSG_PACK_NIL) {
        entry = EntryValue{true, 0};
        return true;
    }
    DataContainer number;
    if (!readNumberAt(reader, position, number)) {
        return false;
    }
    // Numbers of any type are reduced to int for comparison with the parameter's asInt value.
    entry = EntryValue{false, number.asInt()};
    return true;
}

// The entries of a table entry array: values, then the text id. An entry of another
// length, or whose parts are of the wrong kind, is skipped.
bool readTableEntry(UidlReader& reader, uint32_t position, size_t valueCount, EntryValue* values, uint32_t& textId)
{
    Core::Data::MsgPackReader::PositionList parts;
    if (valueTypeAt(reader, position) != Core::Data::MSG_PACK_ARRAY ||
        !reader.readSubArrayInfoOnPosition(position, parts) || parts.size() != valueCount + 1) {
        return false;
    }
    auto part = parts.begin();
    for (size_t i = 0; i < valueCount; ++i, ++part) {
        if (!readEntryValue(reader, *part, values[i])) {
            return false;
        }
    }
    // After the loop, part points at the last element, the text id.
    return readUnsignedAt(reader, *part, textId);
}

std::string translated(uint32_t textId)
{
    std::string text;
    // A failed translation gives an empty string.
    if (!Core::Localization::Translator::getInstance().tr(textId, text)) {
        text.clear();
    }
    return text;
}

Core::Data::MsgPackReader::PositionList tableEntries(UidlReader& reader, uint32_t position)
{
    Core::Data::MsgPackReader::PositionList entries;
    // Position 0 or a non-array means no table, so the lookups find nothing.
    if (position != 0 && valueTypeAt(reader, position) == Core::Data::MSG_PACK_ARRAY) {
        reader.readSubArrayInfoOnPosition(position, entries);
    }
    return entries;
}
} // namespace

UidlDynamicTextHandler::UidlDynamicTextHandler(UidlReader& reader)
    : reader(reader), valid(false), arguments(), scuTimeParameter(), observer(nullptr)
{}

UidlDynamicTextHandler::~UidlDynamicTextHandler()
{
    // Deregisters and stops polling before the handler goes away.
    cleanUp();
}

// A text counted ready while a pair's second value or the SCU's time is still missing
// would be drawn with that argument empty.
bool UidlDynamicTextHandler::isDataPending() const
{
    for (const auto& argument : arguments) {
        if (isArgumentPending(*argument)) {
            return true;
        }
    }
    return false;
}

bool UidlDynamicTextHandler::isArgumentPending(const ArgumentData& argument) const
{
    // Either parameter of a pair still waiting keeps the argument pending.
    if (argument.parameter->isPending() || (argument.pSecondParameter && argument.pSecondParameter->isPending())) {
        return true;
    }
    // The SCU time only holds back timestamp arguments, and only when it exists and is valid; a
    // missing time parameter makes getFuncTimestampArgumentText return empty instead.
    return argument.viewMode == UidlReader::FuncTimestamp && scuTimeParameter && scuTimeParameter->isValid() &&
        scuTimeParameter->isPending();
}

void UidlDynamicTextHandler::cleanUp()
{
    // With no arguments, nothing was registered, so there is nothing to undo; valid is left as it
    // is.
    if (arguments.empty()) {
        return;
    }
    arguments.clear();
    scuTimeParameter.reset();
    deregisterParameterConsumer();
    // The Part leaves the polling running; a handler that failed half-way would go on
    // polling until it is destroyed.
    deregisterForParameterPolling();
    valid = false;
}

bool UidlDynamicTextHandler::collectData(uint32_t position)
{
    // A reused handler drops earlier arguments and registrations first.
    cleanUp();
    Core::Data::MsgPackReader::PositionList elements;
    // A non-array position leaves the list empty, which counts as valid with no arguments.
    if (valueTypeAt(reader, position) == Core::Data::MSG_PACK_ARRAY) {
        reader.readSubArrayInfoOnPosition(position, elements);
    }
    valid = true;
    for (uint32_t element : elements) {
        std::unique_ptr<ArgumentData> argument(new ArgumentData);
        if (!parseArgumentEntry(element, *argument)) {
            // Undoes the arguments already registered; the failed one is freed by its unique_ptr
            // when the loop breaks.
            cleanUp();
            // Needed because cleanUp returns early and leaves valid set when the very first entry
            // fails.
            valid = false;
            FailureHandling::FailureHandler::reportFailure(HMI_DYNAMIC_TEXT_PARAM_INVALID, LevelError);
            break;
        }
        // Registered before it is moved into the list; the list only owns it.
        registerArgumentParameter(*argument->parameter, argument->pollingTime);
        // Only a valid second parameter is registered.
        if (argument->pSecondParameter && argument->pSecondParameter->isValid()) {
            registerArgumentParameter(*argument->pSecondParameter, argument->pollingTime);
        }
        if (argument->viewMode == UidlReader::FuncTimestamp) {
            // One SCU time parameter serves all timestamp arguments; it is recreated for each, so
            // the last such argument's polling time is used.
            createScuTimeParameter(argument->pollingTime);
        }
        arguments.push_back(std::move(argument));
    }
    return valid;
}

bool UidlDynamicTextHandler::parseArgumentEntry(uint32_t position, ArgumentData& argument)
{
    if (valueTypeAt(reader, position) != Core::Data::MSG_PACK_MAP) {
        return false;
    }
    // Saved and restored below on both the success and the failure path.
    const size_t start = reader.getLexerPosition();
    reader.setLexerPosition(position);
    // The parameter reference and view type are required; the format position is optional.
    const uint32_t referencePosition = reader.getSubMapPosition(static_cast<uint32_t>(UIDL::KeyParamRef));
    ParameterReference reference;
    bool ok = referencePosition != 0 &&
        ParameterReferenceFactory::getParameterReferenceDataFromUidlPosition(referencePosition, reference);
    ok = ok && reader.getViewType(UIDL::KeyType, argument.viewMode);
    size_t formatPosition = 0;
    if (ok && reader.getMapValuePosition(static_cast<uint32_t>(UIDL::KeyFormat), formatPosition)) {
        // Kept for applyFormat in value modes and as the table position in enum modes.
        argument.uidlViewPos = static_cast<uint32_t>(formatPosition);
    }
    uint32_t secondId = 0;
    bool hasSecondId = false;
    // The optional second id is read from the same reference map.
    if (ok && reader.setLexerPosition(referencePosition)) {
        unsigned int id2 = 0;
        hasSecondId = reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyId2), id2);
        secondId = id2;
    }
    reader.setLexerPosition(start);
    if (!ok) {
        return false;
    }

    argument.pollingTime = reference.pollingTime;
    // The argument owns the parameter through its smart pointer.
    argument.parameter.reset(ParameterFactory::createExtendedHeapParameter(reference));
    // Request arguments that cannot be parsed invalidate the parameter but not the entry;
    // registerArgumentParameter then clears its pending state so the other arguments are not held
    // back.
    if (!ParameterReferenceFactory::injectRequestArgumentsFromUidlPosition(referencePosition, *argument.parameter)) {
        argument.parameter->setInvalid();
        HMI_LOG(LOG_LEVEL_ERROR, "Could not parse request arguments for parameter %lu. Invalidating parameter.",
                static_cast<unsigned long>(argument.parameter->getParameterId()));
    }
    // A second id is used only by DoubleEnum and FuncTimestamp and ignored otherwise.
    if ((argument.viewMode == UidlReader::DoubleEnum || argument.viewMode == UidlReader::FuncTimestamp) &&
        hasSecondId) {
        argument.pSecondParameter.reset(ParameterFactory::createHeapParameter(secondId));
    }
    return true;
}

void UidlDynamicTextHandler::registerArgumentParameter(Parameter& parameter,
                                                       ParameterPoller::PollingTime_enum pollingTime)
{
    // An invalid parameter gets no value: waiting for it would hold back the other
    // arguments' texts for good, and asking for it files a failure for a request the
    // service refuses.
    if (!parameter.isValid()) {
        parameter.setPending(false);
        return;
    }
    registerParameterConsumer(parameter, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    // With a polling time, the poller keeps it fresh; otherwise it is requested once and later
    // values come through dataReceived.
    if (pollingTime != ParameterPoller::PollingTimeInvalid) {
        registerForParameterPolling(parameter, pollingTime);
    } else {
        ParameterService::ParameterService::getInstance().requestParameter(parameter, true);
    }
}

void UidlDynamicTextHandler::createScuTimeParameter(ParameterPoller::PollingTime_enum pollingTime)
{
    uint32_t id = 0;
    // Without a default SCU timestamp id, no time parameter exists and timestamp arguments stay
    // empty.
    if (!reader.getDefaultParameterId(UIDL::KeyScuTimestamp, id)) {
        return;
    }
    scuTimeParameter.reset(ParameterFactory::createHeapParameter(id));
    registerArgumentParameter(*scuTimeParameter, pollingTime);
}

bool UidlDynamicTextHandler::refreshParameters()
{
    bool ok = true;
    for (const auto& argument : arguments) {
        // The call stands to the left of && so every argument is refreshed even after one fails;
        // second parameters and the SCU time are not refreshed here.
        ok = argument->parameter->refreshBlocking() && ok;
    }
    return ok;
}

void UidlDynamicTextHandler::dataReceived(const Parameter& received)
{
    // Values still in flight are ignored; only complete answers update the arguments.
    if (received.isPending()) {
        return;
    }
    bool changed = false;
    bool stillPending = false;
    // The same parameter may back several arguments, so every argument is checked.
    for (const auto& argument : arguments) {
        Parameter* copy = nullptr;
        if (argument->parameter->compare(received)) {
            copy = argument->parameter.get();
        } else if (argument->pSecondParameter && argument->pSecondParameter->compare(received)) {
            copy = argument->pSecondParameter.get();
        }
        if (copy != nullptr) {
            // Compared before the copy is overwritten: a first answer, a new value or a change of
            // validity all count as a change.
            changed = changed || copy->isPending() || copy->getValue() != received.getValue() ||
                copy->isValid() != received.isValid();
            copy->setValid(received.isValid());
            copy->setValue(received.getValue());
        }
        // Taken after the update and over all arguments, so the observer waits until every
        // argument has its value.
        stillPending = stillPending || argument->parameter->isPending() ||
            (argument->pSecondParameter && argument->pSecondParameter->isPending());
    }
    // A new SCU time notifies the observer at once, changed or not, because elapsed-time texts are
    // computed from it.
    if (scuTimeParameter && scuTimeParameter->compare(received)) {
        scuTimeParameter->setValid(received.isValid());
        scuTimeParameter->setValue(received.getValue());
        if (observer != nullptr) {
            observer->textureDynamicContentChanged();
        }
    }
    if (observer != nullptr && !stillPending && changed) {
        observer->textureDynamicContentChanged();
    }
}

std::string UidlDynamicTextHandler::getArgumentText(unsigned short index)
{
    // An invalid handler or an out-of-range index gives an empty string.
    if (!valid || index >= arguments.size()) {
        return std::string();
    }
    const ArgumentData& argument = *arguments[index];
    // Single-parameter modes only wait on the first parameter; the pair and timestamp modes use
    // isArgumentPending.
    const bool pending = argument.parameter->isPending();
    switch (argument.viewMode) {
    case UidlReader::Value:
    case UidlReader::ValueUnit:
        return pending ? std::string()
                       : getValueArgumentText(argument, ParameterValue,
                                              argument.viewMode == UidlReader::ValueUnit ? WithUnit : WithoutUnit);
    case UidlReader::ValueMin:
    case UidlReader::ValueMinUnit:
        return pending ? std::string()
                       : getValueArgumentText(argument, ParameterMinValue,
                                              argument.viewMode == UidlReader::ValueMinUnit ? WithUnit : WithoutUnit);
    case UidlReader::ValueMax:
    case UidlReader::ValueMaxUnit:
        return pending ? std::string()
                       : getValueArgumentText(argument, ParameterMaxValue,
                                              argument.viewMode == UidlReader::ValueMaxUnit ? WithUnit : WithoutUnit);
    case UidlReader::Enum:
        return pending ? std::string() : getEnumArgumentText(argument);
    case UidlReader::DoubleEnum:
        return isArgumentPending(argument) ? std::string() : getDoubleEnumArgumentText(argument);
    case UidlReader::FuncTimestamp:
        return isArgumentPending(argument) ? std::string() : getFuncTimestampArgumentText(argument);
    default:
        return std::string();
    }
}

std::string UidlDynamicTextHandler::getValueArgumentText(const ArgumentData& argument, ArgumentOption option,
                                                         UnitOption unitOption)
{
    const ExtendedParameter& parameter = *argument.parameter;
    if (!parameter.isValid()) {
        return std::string();
    }
    // String parameters are returned as they are, without format, min/max selection or unit.
    if (parameter.getDataType() == DataContainer::String) {
        const char* text = parameter.getValue().asString();
        return text != nullptr ? std::string(text) : std::string();
    }
    // Precedence for the format: the parameter's own config, then the UIDL format, then adaptive
    // stepping for the float precision.
    FormatConfig_struct format = ParameterFactory::getFormatConfig2Parameter(parameter);
    DataContainer number = parameter.getValue();
    if (option == ParameterMinValue) {
        number = parameter.getMinValue();
    } else if (option == ParameterMaxValue) {
        number = parameter.getMaxValue();
    }
    applyFormat(argument.uidlViewPos, format);
    if (parameter.hasAdaptiveStepping()) {
        // Precision follows the number actually shown, so it is the min or max when those are
        // selected.
        format.floatPrecision = ExtendedParameter::getAdaptivePostDecimalPlaces(number.asFloat());
    }
    const Locale& locale = Locale::getInstance();
    if (unitOption == WithoutUnit) {
        return locale.getLocalizedValueString(number, format, Core::Localization::NoUnit, Core::Localization::Neutral);
    }
    // With a unit requested, a parameter missing either unit ident or unit class gives an empty
    // text and a warning.
    if (parameter.getUnitIdent() == Core::Localization::UndefinedUnitIdent ||
        parameter.getUnitClass() == Core::Localization::UndefinedUnitClass) {
        HMI_LOG(LOG_LEVEL_WARNING, "Missing base_unit or unit_class at parameter %lu",
                static_cast<unsigned long>(parameter.getParameterId()));
        return std::string();
    }
    // The result is the localized value, a space, then the localized unit text.
    return locale.getLocalizedValueString(number, format, parameter.getUnitIdent(), parameter.getUnitClass()) + " " +
        locale.getLocalizedUnitString(parameter.getUnitClass());
}

void UidlDynamicTextHandler::applyFormat(uint32_t position, FormatConfig_struct& format)
{
    // 0 or a non-map means no UIDL format, and the parameter's defaults stay.
    if (position == 0 || valueTypeAt(reader, position) != Core::Data::MSG_PACK_MAP) {
        return;
    }
    const Core::Data::CursorKeeper keeper(reader);
    reader.setLexerPosition(position);
    unsigned int number = 0;
    if (reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyFloatPrecision), number)) {
        // The cast keeps only the low 8 bits, so 300 would become 44.
        format.floatPrecision = static_cast<uint8_t>(number);
    }
    if (reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyIntPrecision), number)) {
        format.integerPrecision = static_cast<uint8_t>(number);
    }
    size_t presentationPosition = 0;
    if (reader.getMapValuePosition(static_cast<uint32_t>(UIDL::KeyHexPresentation), presentationPosition)) {
        char name[maxHexPresentationLength + 1] = "";
        // A failed read leaves the empty initial string, which, like any name other than the two
        // below, selects Decimal.
        readStringAt(reader, presentationPosition, name, sizeof(name));
        if (std::strcmp(name, "leading_zeros") == 0) {
            format.numberPresentation = Core::Localization::HexLeadingZeros;
        } else if (std::strcmp(name, "leading_blanks") == 0) {
            format.numberPresentation = Core::Localization::HexLeadingBlanks;
        } else {
            format.numberPresentation = Core::Localization::Decimal;
        }
    }
    if (reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyHexWidth), number)) {
        format.hexWidth = static_cast<uint8_t>(number);
    }
}

std::string UidlDynamicTextHandler::getEnumArgumentText(const ArgumentData& argument)
{
    if (!argument.parameter->isValid()) {
        return std::string();
    }
    const int value = argument.parameter->getValue().asInt();
    bool matched = false;
    bool hasDefault = false;
    uint32_t matchId = 0;
    uint32_t defaultId = 0;
    for (uint32_t entry : tableEntries(reader, argument.uidlViewPos)) {
        EntryValue entryValue;
        uint32_t textId = 0;
        if (!readTableEntry(reader, entry, 1, &entryValue, textId)) {
            continue;
        }
        // An exact match ends the search. A nil entry holds 0, so for a parameter value of 0 a nil
        // entry matches here before it can act as default.
        if (entryValue.value == value) {
            matched = true;
            matchId = textId;
            break;
        }
        // Among non-matching nil entries, the last one is the default; an exact match anywhere in
        // the table wins over it.
        if (entryValue.isNil) {
            hasDefault = true;
            defaultId = textId;
        }
    }
    if (matched) {
        return translated(matchId);
    }
    return hasDefault ? translated(defaultId) : std::string();
}

std::string UidlDynamicTextHandler::getDoubleEnumArgumentText(const ArgumentData& argument)
{
    const Parameter* second = argument.pSecondParameter.get();
    if (!argument.parameter->isValid() || second == nullptr || !second->isValid()) {
        return std::string();
    }
    const int first = argument.parameter->getValue().asInt();
    const int secondValue = second->getValue().asInt();
    for (uint32_t entry : tableEntries(reader, argument.uidlViewPos)) {
        EntryValue values[2];
        uint32_t textId = 0;
        if (!readTableEntry(reader, entry, 2, values, textId)) {
            continue;
        }
        // Nil values hold 0, so they also match a real 0 in these plain comparisons.
        const bool firstMatches = values[0].value == first;
        const bool secondMatches = values[1].value == secondValue;
        // The default entry decides as well: entries after it are never tried.
        if ((firstMatches && secondMatches) || (values[0].isNil && secondMatches) ||
            (firstMatches && values[1].isNil) || (values[0].isNil && values[1].isNil)) {
            return translated(textId);
        }
    }
    return std::string();
}

std::string UidlDynamicTextHandler::getFuncTimestampArgumentText(const ArgumentData& argument)
{
    const Parameter* second = argument.pSecondParameter.get();
    // The second parameter is optional here; without it, the state passed on is Valid.
    if (!argument.parameter->isValid() || (second != nullptr && !second->isValid()) || !scuTimeParameter) {
        return std::string();
    }
    const unsigned int now = scuTimeParameter->getValue().nativeUInt();
    const unsigned int then = argument.parameter->getValue().nativeUInt();
    const unsigned int state =
        second != nullptr ? second->getValue().nativeUInt() : static_cast<unsigned int>(Core::Localization::Valid);
    // Example: now 1000 and a timestamp of 400 give an elapsed 600; a time of 0, or one earlier
    // than the stored timestamp, yields an empty text.
    if (now == 0 || now < then) {
        HMI_LOG(LOG_LEVEL_WARNING, "The requested scu timestamp is not processable: %lu",
                static_cast<unsigned long>(now));
        return std::string();
    }
    // The elapsed value and the state chosen above decide the text.
    return Core::Localization::DateTime(now - then, true)
        .toString(static_cast<Core::Localization::TimeStampState_enum>(state));
}

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi
