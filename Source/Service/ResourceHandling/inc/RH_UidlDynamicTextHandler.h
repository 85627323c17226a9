#ifndef RH_UIDL_DYNAMIC_TEXT_HANDLER_H
#define RH_UIDL_DYNAMIC_TEXT_HANDLER_H

#include "ITextureDynamicContentHandler.h"
#include "LO_Locale.h"
#include "PS_ExtendedParameter.h"
#include "PS_Parameter.h"
#include "PS_ParameterObserver.h"
#include "PS_ParameterPoller.h"
#include "RH_UidlReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

// Supplies the live arguments of a UIDL text: reads their parameters, keeps the values
// up to date and writes each argument on request. Application task only: parsing,
// painting and the parameter answers all run there.
class UidlDynamicTextHandler : public Core::Gui::ITextureDynamicContentHandler,
                               public ParameterService::ParameterObserver
{
public:
    enum ArgumentOption
    {
        ParameterValue = 0,
        ParameterMinValue = 1,
        ParameterMaxValue = 2
    };

    enum UnitOption
    {
        WithUnit = 0,
        WithoutUnit = 1
    };

    struct ArgumentData
    {
        uint32_t uidlViewPos = 0;
        UidlReader::ViewMode_enum viewMode = UidlReader::Undefined;
        ParameterService::ParameterPoller::PollingTime_enum pollingTime =
            ParameterService::ParameterPoller::PollingTimeInvalid;
        std::unique_ptr<ParameterService::ExtendedParameter> parameter;
        std::unique_ptr<ParameterService::Parameter> pSecondParameter;
    };

    static constexpr size_t maxViewTypeLength = 63;
    static constexpr size_t maxHexPresentationLength = 49;

    explicit UidlDynamicTextHandler(UidlReader& reader);
    UidlDynamicTextHandler(const UidlDynamicTextHandler&) = delete;
    UidlDynamicTextHandler& operator=(const UidlDynamicTextHandler&) = delete;
    ~UidlDynamicTextHandler() override;

    bool isValid() const override { return valid; }
    bool isDataPending() const override;
    std::string getArgumentText(unsigned short index) override;
    void setObserver(Core::Gui::TextureDynamicContentObserver* newObserver) override { observer = newObserver; }
    Core::Gui::TextureDynamicContentObserver* getObserver() const override { return observer; }
    void setPaintActive(bool) override {}
    bool refreshParameters() override;
    void dataReceived(const ParameterService::Parameter& received) override;

    // Parses the argument array at the UIDL position and registers its parameters.
    bool collectData(uint32_t position);
    void cleanUp();

    size_t getNumberOfArguments() const { return arguments.size(); }

private:
    bool parseArgumentEntry(uint32_t position, ArgumentData& argument);
    // Every value the argument's text needs: its parameter, the pair's second one and,
    // for a time stamp, the SCU's time.
    bool isArgumentPending(const ArgumentData& argument) const;
    void registerArgumentParameter(ParameterService::Parameter& parameter,
                                   ParameterService::ParameterPoller::PollingTime_enum pollingTime);
    void createScuTimeParameter(ParameterService::ParameterPoller::PollingTime_enum pollingTime);

    std::string getValueArgumentText(const ArgumentData& argument, ArgumentOption option, UnitOption unitOption);
    void applyFormat(uint32_t position, Core::Localization::FormatConfig_struct& format);
    std::string getEnumArgumentText(const ArgumentData& argument);
    std::string getDoubleEnumArgumentText(const ArgumentData& argument);
    std::string getFuncTimestampArgumentText(const ArgumentData& argument);

    UidlReader& reader;
    bool valid;
    std::vector<std::unique_ptr<ArgumentData>> arguments;
    std::unique_ptr<ParameterService::Parameter> scuTimeParameter;
    Core::Gui::TextureDynamicContentObserver* observer;
};

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

#endif
