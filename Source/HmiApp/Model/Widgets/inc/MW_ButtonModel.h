/*
 * Declares the model of one decision button. It is built from a UIDL position together with a
 * parent model, and a private readButton takes the reader and that position. Title and image name
 * live in fixed char arrays, and the action, activation and info box are members handed out by
 * pointer.
 */
#ifndef MW_BUTTON_MODEL_H
#define MW_BUTTON_MODEL_H

#include "AbstractModel.h"
#include "MW_InfoBoxModel.h"
#include "RH_UidlAction.h"
#include "RH_UidlActivation.h"
#include "RH_UidlReader.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {

// One button of a decision: its title, action, info texts and the conditions that show
// and enable it.
class ButtonModel : public AbstractModel
{
public:
    // Sizes of titleStr and imageFilename, terminator included.
    static constexpr size_t titleSize = 76;
    static constexpr size_t imageFilenameSize = 256;

    ButtonModel(const uint32_t& uidlPosition, AbstractModel* parent);
    ~ButtonModel() override;

    // Not copyable. getUidlAction, getUidlActivation and getInfoBoxModel point into this object,
    // and getText returns its own array.
    ButtonModel(const ButtonModel&) = delete;
    ButtonModel& operator=(const ButtonModel&) = delete;

    void sendModelEvent(Core::Gui::ModelEventType_enum type) override;

    bool isActivationStateEnabled() const;
    bool isActivationStateVisible() const;
    Service::ResourceHandling::UidlAction* getUidlAction() { return &uidlAction; }
    Service::ResourceHandling::UidlActivation* getUidlActivation() { return &uidlActivation; }
    // The pointer is valid only while this button exists.
    const char* getText() const { return titleStr; }
    bool hasIntialFocus() const { return intialFocus; }
    Service::ResourceHandling::UidlReader& getUidlReader();
    InfoBoxModel* getInfoBoxModel();

private:
    char titleStr[titleSize];
    char imageFilename[imageFilenameSize];
    InfoBoxModel infoBoxModel;
    Service::ResourceHandling::UidlAction uidlAction;
    Service::ResourceHandling::UidlActivation uidlActivation;
    AbstractModel* parent;
    bool intialFocus;

    bool readButton(Service::ResourceHandling::UidlReader& reader, const uint32_t& uidlPosition);
};

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
