/*
 * Implements both failure text handlers on top of a few file-local helpers. Construction looks up
 * the parameter ids that the UIDL assigns to the pump's clock, and also to the double-pump pairing
 * state for the error and warning screen. It then registers the handler as their consumer and
 * requests them, so isDataPending stays true until each answer has come. getArgumentText maps each
 * argument number to a formatted number, a translated default text or the time elapsed since the
 * failure, read from the fields the owner set last. Parameter answers replace the stored copies.
 */
#include "FH_DynamicFailureTextHandler.h"

#include "LO_DateTime.h"
#include "LO_Locale.h"
#include "LogManager.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "RH_UidlReader.h"

#include <cstdio>

namespace Hmi {
namespace Service {
namespace FailureHandling {

using Core::Localization::DateTime;
using Core::Localization::FormatConfig_struct;
using Core::Localization::Locale;
using ParameterService::Parameter;
using ParameterService::ParameterFactory;
using ParameterService::ParameterObserver;
using ParameterService::ParameterRegistry;
using ResourceHandling::UidlReader;

namespace {

// The one number format used for positions, counts and trouble codes on every failure page.
const FormatConfig_struct NUMBER_FORMAT = {Core::Localization::Decimal, 1, 2, 0};
// Markup of the text engine (bold on, bold off), not C escapes.
const char* const DETAILS_NOTICE = R"(\b Listing of failure ids not supported by Simbra.\b0)";

// Pairs a failure location with the UIDL key of its default translated name.
struct LocationText
{
    FailureEntry::FailureLocation_enum location;
    UIDL::UIDLKey_enum key;
};

// Has one row per FailureLocation_enum value and is searched linearly.
const LocationText LOCATION_TEXTS[] = {
    {FailureEntry::FailureLocationLocal, UIDL::KeyTDefaultLocationLocal},
    {FailureEntry::FailureLocationRemote, UIDL::KeyTDefaultLocationRemote},
    {FailureEntry::FailureLocationDoublePump, UIDL::KeyTDefaultLocationDoublePump},
    {FailureEntry::FailureLocationHmiLocal, UIDL::KeyTDefaultLocationHmiLocal},
    {FailureEntry::FailureLocationUndefined, UIDL::KeyTDefaultLocationUnknown},
};

std::string numberText(unsigned value)
{
    return Locale::getInstance().toString(value, NUMBER_FORMAT);
}

// Falls back to ERROR_TEXT when the UIDL has no default translation for the key, so a missing text
// never shows as an empty string.
std::string defaultText(UIDL::UIDLKey_enum key)
{
    std::string text;
    if (!UidlReader::getInstance().getDefaultTranslatedString(key, text)) {
        return DynamicFailureTextHandler::ERROR_TEXT;
    }
    return text;
}

// A UIDL without the default parameter leaves it invalid and not pending: no answer will
// ever come, and a failure page waiting for one would never be laid out.
void attachDefaultParameter(ParameterObserver& observer, UIDL::UIDLKey_enum key, Parameter& parameter)
{
    uint32_t id = 0;
    if (!UidlReader::getInstance().getDefaultParameterId(key, id)) {
        parameter.setPending(false);
        return;
    }
    // The member is replaced before registration, so the registration and the request below both
    // use the parameter built for the UIDL's id.
    parameter = ParameterFactory::createParameter(id);
    observer.registerParameterConsumer(parameter, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    ParameterService::ParameterService::getInstance().requestParameter(parameter, true);
}

// Skips a parameter that was never attached (invalid) and one whose earlier request is still
// pending, so repeated refreshes do not stack up requests.
void requestAgainWhenSettled(Parameter& parameter)
{
    if (parameter.isValid() && !parameter.isPending()) {
        ParameterService::ParameterService::getInstance().requestParameter(parameter, true);
    }
}

// Empty while the pump's clock is unknown (0) or behind the failure. The display's own
// failures, and a page without failure, carry no time stamp (0): counting from the
// clock's zero would claim decades, so they show the package's text of an unused time.
std::string sinceText(const Parameter& scuTime, uint32_t failureTimestamp)
{
    if (failureTimestamp == 0) {
        return DateTime(0, true).toString(Core::Localization::Unused);
    }
    const unsigned now = scuTime.getValue().asUInt();
    if (now == 0 || now < failureTimestamp) {
        return "";
    }
    // Example: a clock of 1000 and a failure at 400 give a duration of 600; a clock of 300 gives
    // the empty text above.
    return DateTime(now - failureTimestamp, true).toString(Core::Localization::Valid);
}

} // namespace

DynamicFailureTextHandler::DynamicFailureTextHandler()
    : contentLocked(false), observer(nullptr), userTroubleCode(0), currentFailureIndex(0), totalFailureIndex(0),
      failureType(FailureEntry::FailureTypeUndefined), failureTimestamp(0),
      failureLocation(FailureEntry::FailureLocationUndefined)
{
    // Both requests start here, so the page waits from construction on, except for a parameter
    // whose id the UIDL lacks.
    attachDefaultParameter(*this, UIDL::KeyScuTimestamp, scuTimeParameter);
    attachDefaultParameter(*this, UIDL::KeyDoublepumpPairingState, doublePumpPairingParameter);
}

DynamicFailureTextHandler& DynamicFailureTextHandler::operator=(const DynamicFailureTextHandler& other)
{
    observer = other.observer;
    contentLocked = other.contentLocked;
    return *this;
}

DynamicFailureTextHandler::~DynamicFailureTextHandler()
{
    deregisterForParameterPolling(scuTimeParameter);
}

void DynamicFailureTextHandler::setFailureEntry(const FailureEntry& entry)
{
    // Copies the entry's fields, so the page keeps showing this failure until the owner sets
    // another.
    failureType = entry.getType();
    failureTimestamp = entry.getTimestamp();
    userTroubleCode = entry.getId();
    failureLocation = entry.getLocation();
}

bool DynamicFailureTextHandler::isValid() const
{
    return true;
}

bool DynamicFailureTextHandler::isDataPending() const
{
    // The page waits for both parameters; one that attachDefaultParameter left unpending never
    // holds it back.
    return scuTimeParameter.isPending() || doublePumpPairingParameter.isPending();
}

std::string DynamicFailureTextHandler::getArgumentText(unsigned short n)
{
    switch (n) {
    case 0:
        // Example: index 2 with a total of 5 shows 3 and 5; a total of 0 turns both arguments into
        // a single space.
        return totalFailureIndex == 0 ? " " : numberText(currentFailureIndex + 1);
    case 1:
        return totalFailureIndex == 0 ? " " : numberText(totalFailureIndex);
    case 2:
        // A trouble code of 0 shows as three spaces instead of a number.
        return userTroubleCode == 0 ? "   " : numberText(userTroubleCode);
    case 3:
        return getTranslatedFailureLocationText(UidlReader::getInstance());
    case 4:
        return getSubtitleText();
    case 5:
        // Uses the clock value that arrived last; refreshSinceText asks for a newer one.
        return sinceText(scuTimeParameter, failureTimestamp);
    default:
        return ERROR_TEXT;
    }
}

void DynamicFailureTextHandler::setObserver(Core::Gui::TextureDynamicContentObserver* newObserver)
{
    observer = newObserver;
}

void DynamicFailureTextHandler::setPaintActive(bool active)
{
    contentLocked = active;
}

bool DynamicFailureTextHandler::refreshParameters()
{
    return false;
}

void DynamicFailureTextHandler::dataReceived(const Parameter& parameter)
{
    // compare matches the answer to the stored parameter it belongs to; an answer for neither is
    // dropped, though the check below still runs.
    if (parameter.compare(scuTimeParameter)) {
        scuTimeParameter = parameter;
    } else if (parameter.compare(doublePumpPairingParameter)) {
        doublePumpPairingParameter = parameter;
    }
    // The observer is told nothing while any parameter is pending, so the page is laid out once,
    // with all its values present.
    if (observer != nullptr && !isDataPending()) {
        observer->textureDynamicContentChanged();
    }
}

void DynamicFailureTextHandler::refreshSinceText()
{
    requestAgainWhenSettled(scuTimeParameter);
}

std::string DynamicFailureTextHandler::getTranslatedFailureLocationText(UidlReader& reader) const
{
    // Every FailureLocation_enum value has a row, so the log below is reached only for a value
    // outside the enum.
    for (const LocationText& entry : LOCATION_TEXTS) {
        if (entry.location == failureLocation) {
            std::string text;
            // A missing translation gives ERROR_TEXT, not an empty string.
            return reader.getDefaultTranslatedString(entry.key, text) ? text : ERROR_TEXT;
        }
    }
    HMI_LOG(LOG_LEVEL_ERROR, "Failure location not handled!");
    return ERROR_TEXT;
}

// A failure of the display unit itself concerns this pump alone, paired or not.
std::string DynamicFailureTextHandler::getSubtitleText() const
{
    const bool paired = doublePumpPairingParameter.getValue().asBool();
    // Example: a paired pump with a remote warning gets the paired warning subtitle; the same
    // warning located at HmiLocal gets the unpaired one.
    const bool unpaired = !paired || failureLocation == FailureEntry::FailureLocationHmiLocal;
    switch (failureType) {
    case FailureEntry::FailureTypeWarning:
        return defaultText(unpaired ? UIDL::KeyTDefaultWarningSubtitleDPUnpaired
                                    : UIDL::KeyTDefaultWarningSubtitleDPPaired);
    case FailureEntry::FailureTypeError:
        return defaultText(unpaired ? UIDL::KeyTDefaultErrorSubtitleDPUnpaired
                                    : UIDL::KeyTDefaultErrorSubtitleDPPaired);
    // Fatal and undefined types always take the unpaired error subtitle, whatever the pairing
    // state.
    default:
        return defaultText(UIDL::KeyTDefaultErrorSubtitleDPUnpaired);
    }
}

DynamicFailureDetailsTextHandler::DynamicFailureDetailsTextHandler()
    : contentLocked(false), observer(nullptr), userTroubleCode(0), failureLocation(0), failureTimestamp(0),
      numOfFailures(0)
{
    // The details page needs only the clock, so it waits on one parameter.
    attachDefaultParameter(*this, UIDL::KeyScuTimestamp, scuTimeParameter);
}

DynamicFailureDetailsTextHandler&
DynamicFailureDetailsTextHandler::operator=(const DynamicFailureDetailsTextHandler& other)
{
    observer = other.observer;
    contentLocked = other.contentLocked;
    return *this;
}

DynamicFailureDetailsTextHandler::~DynamicFailureDetailsTextHandler()
{
    deregisterForParameterPolling(scuTimeParameter);
}

void DynamicFailureDetailsTextHandler::setFailureData(const FailureEntry& entry)
{
    userTroubleCode = entry.getId();
    failureTimestamp = entry.getTimestamp();
    failureLocation = static_cast<uint8_t>(entry.getLocation());
}

bool DynamicFailureDetailsTextHandler::isValid() const
{
    return true;
}

bool DynamicFailureDetailsTextHandler::isDataPending() const
{
    return scuTimeParameter.isPending();
}

std::string DynamicFailureDetailsTextHandler::getArgumentText(unsigned short n)
{
    switch (n) {
    case 0:
        return sinceText(scuTimeParameter, failureTimestamp);
    case 1:
        // A fixed notice stands where a list of ids would go.
        return DETAILS_NOTICE;
    case 2:
        // Unlike the error and warning page, a trouble code of 0 shows here as a number.
        return numberText(userTroubleCode);
    default:
        return DynamicFailureTextHandler::ERROR_TEXT;
    }
}

void DynamicFailureDetailsTextHandler::setObserver(Core::Gui::TextureDynamicContentObserver* newObserver)
{
    observer = newObserver;
}

void DynamicFailureDetailsTextHandler::setPaintActive(bool active)
{
    contentLocked = active;
}

bool DynamicFailureDetailsTextHandler::refreshParameters()
{
    return false;
}

void DynamicFailureDetailsTextHandler::dataReceived(const Parameter& parameter)
{
    if (parameter.compare(scuTimeParameter)) {
        scuTimeParameter = parameter;
    }
    // Notifies only once the clock is no longer pending; an answer for another parameter still
    // reaches this check.
    if (observer != nullptr && !isDataPending()) {
        observer->textureDynamicContentChanged();
    }
}

void DynamicFailureDetailsTextHandler::refreshSinceText()
{
    requestAgainWhenSettled(scuTimeParameter);
}

void DynamicFailureDetailsTextHandler::requestRequiredDefaultParameters() {}

// The padding is the display's no-break space (0xA0), so the ids line up in a list.
std::string DynamicFailureDetailsTextHandler::buildFailureIDText(uint8_t index, const unsigned& id, bool padding)
{
    char buffer[20];
    if (padding) {
        // A one-digit index gets five no-break spaces and a longer one gets three. Example: index
        // 3, id 26, padded, gives five spaces followed by 3: 0x1A.
        const char* prefix = index <= 9 ? "\xA0\xA0\xA0\xA0\xA0" : "\xA0\xA0\xA0";
        // The id is printed in uppercase hex without leading zeros; snprintf cuts off whatever
        // does not fit the 20-byte buffer and still ends it with a terminator.
        std::snprintf(buffer, sizeof(buffer), "%s%u: 0x%lX", prefix, static_cast<unsigned>(index),
                      static_cast<unsigned long>(id));
    } else {
        std::snprintf(buffer, sizeof(buffer), "%u: 0x%lX", static_cast<unsigned>(index),
                      static_cast<unsigned long>(id));
    }
    return buffer;
}

} // namespace FailureHandling
} // namespace Service
} // namespace Hmi
