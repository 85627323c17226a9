/*
 * Supply the argument strings that the failure screens' text templates fill in, as dynamic content
 * handlers the GUI asks by argument number. The owner sets the failure first (setFailureEntry with
 * the two index setters, or setFailureData). getArgumentText then formats these fields together
 * with parameters requested from the parameter service at construction. Each answer arrives
 * through dataReceived, which tells the installed observer that the content changed once nothing
 * is pending. refreshSinceText asks for the pump's clock again so that the elapsed-time text can
 * advance.
 */
#ifndef FH_DYNAMIC_FAILURE_TEXT_HANDLER_H
#define FH_DYNAMIC_FAILURE_TEXT_HANDLER_H

#include "FH_FailureEntry.h"
#include "ITextureDynamicContentHandler.h"
#include "PS_Parameter.h"
#include "PS_ParameterObserver.h"
#include "RH_UidlReader.h"

#include <cstdint>
#include <string>

namespace Hmi {
namespace Service {
namespace FailureHandling {

// The arguments of the error and warning screens' texts: position and number of
// failures, code, location, subtitle, and the time since the failure in the pump's
// clock. Application task only.
class DynamicFailureTextHandler : public Core::Gui::ITextureDynamicContentHandler,
                                  public ParameterService::ParameterObserver
{
public:
    // Returned for an argument number without a case and whenever a translated text cannot be
    // found; the details handler returns it too.
    static constexpr const char* ERROR_TEXT = "UNKNOWN ERROR";

    DynamicFailureTextHandler();
    DynamicFailureTextHandler(const DynamicFailureTextHandler&) = delete;
    // Copies only the observer and the paint flag; the parameters stay with their owner.
    DynamicFailureTextHandler& operator=(const DynamicFailureTextHandler& other);
    ~DynamicFailureTextHandler() override;

    // Zero-based; argument 0 shows it plus one.
    void setCurrentFailureIndex(unsigned index) { currentFailureIndex = index; }
    // Zero blanks both the position and the count arguments.
    void setTotalFailureIndex(unsigned total) { totalFailureIndex = total; }
    void setFailureEntry(const FailureEntry& entry);

    bool isValid() const override;
    bool isDataPending() const override;
    std::string getArgumentText(unsigned short n) override;
    void setObserver(Core::Gui::TextureDynamicContentObserver* newObserver) override;
    Core::Gui::TextureDynamicContentObserver* getObserver() const override { return observer; }
    void setPaintActive(bool active) override;
    bool refreshParameters() override;
    void dataReceived(const ParameterService::Parameter& parameter) override;

    void refreshSinceText();
    // Looks the location up in the reader it is given, not in the singleton that the other
    // arguments use.
    std::string getTranslatedFailureLocationText(ResourceHandling::UidlReader& reader) const;

private:
    std::string getSubtitleText() const;

    // Holds the last value passed to setPaintActive.
    bool contentLocked;
    Core::Gui::TextureDynamicContentObserver* observer;
    uint32_t userTroubleCode;
    uint32_t currentFailureIndex;
    uint32_t totalFailureIndex;
    FailureEntry::FailureType_enum failureType;
    // The failure's time on the pump's clock; 0 selects the unused-time text instead of an elapsed
    // time.
    uint32_t failureTimestamp;
    FailureEntry::FailureLocation_enum failureLocation;
    // The pump's clock; failureTimestamp is subtracted from it for the elapsed-time argument.
    ParameterService::Parameter scuTimeParameter;
    // Chooses between the paired and the unpaired subtitle texts.
    ParameterService::Parameter doublePumpPairingParameter;
};

// The arguments of the failure-details screen's texts.
class DynamicFailureDetailsTextHandler : public Core::Gui::ITextureDynamicContentHandler,
                                         public ParameterService::ParameterObserver
{
public:
    DynamicFailureDetailsTextHandler();
    DynamicFailureDetailsTextHandler(const DynamicFailureDetailsTextHandler&) = delete;
    DynamicFailureDetailsTextHandler& operator=(const DynamicFailureDetailsTextHandler& other);
    ~DynamicFailureDetailsTextHandler() override;

    void setFailureData(const FailureEntry& entry);

    bool isValid() const override;
    bool isDataPending() const override;
    std::string getArgumentText(unsigned short n) override;
    void setObserver(Core::Gui::TextureDynamicContentObserver* newObserver) override;
    Core::Gui::TextureDynamicContentObserver* getObserver() const override { return observer; }
    void setPaintActive(bool active) override;
    bool refreshParameters() override;
    void dataReceived(const ParameterService::Parameter& parameter) override;

    void refreshSinceText();
    void requestRequiredDefaultParameters();
    // Formats the index and the id in hex, optionally padded on the left so that one-digit and
    // longer indices line up in a list.
    static std::string buildFailureIDText(uint8_t index, const unsigned& id, bool padding);

private:
    bool contentLocked;
    Core::Gui::TextureDynamicContentObserver* observer;
    // Narrower than in the other handler; getId yields 16 bits, so nothing is lost.
    uint16_t userTroubleCode;
    uint8_t failureLocation;
    uint32_t failureTimestamp;
    uint8_t numOfFailures;
    ParameterService::Parameter scuTimeParameter;
};

} // namespace FailureHandling
} // namespace Service
} // namespace Hmi

#endif
