#ifndef MS_HELP_SCREEN_DYNAMIC_MODEL_H
#define MS_HELP_SCREEN_DYNAMIC_MODEL_H

#include "DynamicText.h"
#include "MS_AbstractScreenModel.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// A help text with parameter arguments that follows the parameters while it is shown.
class HelpScreenDynamicModel : public AbstractScreenModel
{
public:
    explicit HelpScreenDynamicModel(uint32_t screenId);

    // Pending until the arguments have arrived; the screen's own const answer stays false.
    using AbstractScreenModel::isPending;
    bool isPending() override;

    Core::Gui::DynamicText* getHelpText() { return &dynamicText; }

private:
    Core::Gui::DynamicText dynamicText;
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
