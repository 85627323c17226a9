#ifndef ME_EDITOR_ELEMENT_MODEL_H
#define ME_EDITOR_ELEMENT_MODEL_H

#include "AbstractModel.h"
#include "CO_DataContainer.h"
#include "DynamicText.h"
#include "GuiNamespace.h"
#include "MW_InfoBoxModel.h"
#include "PS_ExtendedParameter.h"
#include "PS_ParameterObserver.h"
#include "PS_ParameterPoller.h"
#include "RH_UidlAction.h"
#include "RH_UidlActivation.h"
#include "RH_UidlReader.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace ParameterService {
class ParameterService;
} // namespace ParameterService
} // namespace Service

namespace App {
namespace Model {
namespace Element {

// One line of an editor screen or entry of a sub-menu: reads its own UIDL entry, asks
// for the parameter it shows and stays pending until the first answers are there.
class EditorElementModel : public Widget::AbstractModel, public Service::ParameterService::ParameterObserver
{
public:
    enum ElementType_enum
    {
        TypeUndefined = 0,
        TypeNumeric = 1,
        TypeNumericSlider = 2,
        TypeNumericBrightness = 3,
        TypeNumericHomeBargraph = 4,
        TypeNumericHomeDigit = 5,
        TypeHomeImage = 6,
        TypeDecision = 7,
        TypeText = 8,
        TypeProgressBar = 9,
        TypeSingleSelectionList = 10,
        TypeLocalizationList = 11,
        TypeSpacer = 12,
        TypeBacNet = 13,
        TypeSubMenuItem = 14,
        TypeImage = 15
    };

    using Parameter = Service::ParameterService::Parameter;

    EditorElementModel(const uint32_t& uidlPosition, ElementType_enum type, Widget::AbstractModel* parent);
    EditorElementModel(ElementType_enum type, Widget::AbstractModel* parent);
    ~EditorElementModel() override;

    EditorElementModel(const EditorElementModel&) = delete;
    EditorElementModel& operator=(const EditorElementModel&) = delete;

    bool isPending() override;
    void sendModelEvent(Core::Gui::ModelEventType_enum event) override;
    virtual bool isSelectable() const = 0;
    virtual Service::ResourceHandling::UidlAction* getUidlAction();
    virtual void saveParameter(bool direct);
    virtual void refreshParameter() = 0;
    virtual void parameterDataReceived(const Parameter& parameter);
    void dataReceived(const Parameter& parameter) override;
    virtual void processData(const Parameter& parameter);

    ElementType_enum getType() const { return type; }
    bool isActivationStateEnabled() const;
    bool isActivationStateVisible() const;
    bool isRefreshable() const { return refresh; }
    void setParameterValue(const Core::Container::DataContainer& value);
    bool hasParameter() const { return parameter.isValid(); }
    Service::ParameterService::ExtendedParameter& getParameter() { return parameter; }
    Core::Container::DataContainer getParameterValue() const { return parameter.getValue(); }
    Service::ResourceHandling::UidlReader& getUidlReader();
    Widget::InfoBoxModel* getInfoBoxModel();
    void setPollingEnabled(Service::ParameterService::ParameterPoller::PollingTime_enum time);
    void setPollingDisabled();
    bool isPollingEnabled() const { return pollingEnabled; }
    Core::Gui::DynamicText* getTitle() { return &titleStr; }
    bool hasTitel() const { return titleStr.isValid(); }

protected:
    // In this order so that the activation goes first and the observer base, which
    // withdraws the registrations, after every member.
    Service::ParameterService::ParameterService& parameterService;
    Service::ResourceHandling::UidlAction uidlAction;
    Widget::InfoBoxModel infoBoxModel;
    Widget::AbstractModel* parent;
    Service::ParameterService::ExtendedParameter parameter;
    Core::Gui::DynamicText titleStr;
    Service::ResourceHandling::UidlActivation uidlActivation;
    ElementType_enum type;
    bool immediateParameter;
    bool pollingEnabled;
    bool refresh;

    // For models that relay their layout event without the base: an answer then does not
    // announce its change a second time.
    void countLayoutEvent() { ++layoutEventsSent; }

private:
    // Counts the layout events sent, so that one answer announces its change once.
    uint32_t layoutEventsSent = 0;

    bool readParameter(Service::ResourceHandling::UidlReader& reader);
};

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
