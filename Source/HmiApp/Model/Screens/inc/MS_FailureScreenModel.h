#ifndef MS_FAILURE_SCREEN_MODEL_H
#define MS_FAILURE_SCREEN_MODEL_H

#include "DynamicText.h"
#include "FH_DynamicFailureTextHandler.h"
#include "FH_FailureEntry.h"
#include "MS_AbstractScreenModel.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// One page of the error or warning list: the failure's title, subtitle, since, cause and
// corrective texts and the page hint. One argument source serves the subtitle, the since
// text and the page hint.
class FailureScreenModel : public AbstractScreenModel
{
public:
    static constexpr size_t labelTextSize = 50;
    static constexpr const char* unknownErrorTitle = "Unknown Error";
    static constexpr const char* missingContentText = "-";

    explicit FailureScreenModel(const uint32_t& screenId);
    FailureScreenModel(const FailureScreenModel&) = delete;
    FailureScreenModel& operator=(const FailureScreenModel&) = delete;
    ~FailureScreenModel() override;

    using AbstractScreenModel::isPending;
    bool isPending() const override;

    void setFailureEntry(unsigned index, unsigned total, const Service::FailureHandling::FailureEntry& entry);
    bool processFailureContent(uint32_t failureId);

    const char* getSinceLabelText() const { return sinceLabelText; }
    const char* getCauseLabelText() const { return causeLabelText; }
    const char* getCorrectiveLabelText() const { return correctiveLabelText; }
    Core::Gui::DynamicText* getSinceText() { return &dynSinceText; }
    Core::Gui::DynamicText* getCauseText() { return &dynCauseText; }
    Core::Gui::DynamicText* getCorrectiveText() { return &dynCorrectiveText; }
    Core::Gui::DynamicText* getArrowHintText() { return &dynArrowHintText; }
    Service::FailureHandling::DynamicFailureTextHandler* getDynamicTextHandler() { return dynamicTextHandler; }

private:
    Service::FailureHandling::DynamicFailureTextHandler* dynamicTextHandler;
    char sinceLabelText[labelTextSize];
    char causeLabelText[labelTextSize];
    char correctiveLabelText[labelTextSize];
    Core::Gui::DynamicText dynSinceText;
    Core::Gui::DynamicText dynCauseText;
    Core::Gui::DynamicText dynCorrectiveText;
    Core::Gui::DynamicText dynArrowHintText;
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
