/*
 * Model of the failure details screen: one handler, made by the constructor, feeds the subtitle,
 * the since text and the failure-IDs text, and setFailureData hands it the entry to show. The
 * screen counts as pending until that handler has its data and neither text is waiting.
 */
#ifndef MS_FAILURE_DETAILS_SCREEN_MODEL_H
#define MS_FAILURE_DETAILS_SCREEN_MODEL_H

#include "DynamicText.h"
#include "FH_DynamicFailureTextHandler.h"
#include "FH_FailureEntry.h"
#include "MS_AbstractScreenModel.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// The since text and the failure ids of the failure that the failure screen shows.
class FailureDetailsScreenModel : public AbstractScreenModel
{
public:
    explicit FailureDetailsScreenModel(const uint32_t& screenId);
    // Copying is deleted because a copy would carry the same handler pointer into a second
    // destructor.
    FailureDetailsScreenModel(const FailureDetailsScreenModel&) = delete;
    FailureDetailsScreenModel& operator=(const FailureDetailsScreenModel&) = delete;
    ~FailureDetailsScreenModel() override;

    using AbstractScreenModel::isPending;
    bool isPending() const override;

    void setFailureData(const Service::FailureHandling::FailureEntry& entry);

    Core::Gui::DynamicText* getSinceText() { return &dynSinceText; }
    Core::Gui::DynamicText* getFailureIDsText() { return &dynFailureIDsText; }
    Service::FailureHandling::DynamicFailureDetailsTextHandler* getDynamicTextHandler() { return dynamicTextHandler; }

private:
    Service::FailureHandling::DynamicFailureDetailsTextHandler* dynamicTextHandler;
    Core::Gui::DynamicText dynSinceText;
    Core::Gui::DynamicText dynFailureIDsText;
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
