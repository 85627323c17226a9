/*
 * Holds the single screen that is currently shown and owns its model and view. It also records the
 * failure code from the last creation. createScreen builds the pair and deleteScreen drops it.
 * isValid holds only while both pointers are set and no failure is recorded. The static helpers
 * classify screen ids and types without needing an instance.
 */
#ifndef SCREEN_INSTANCE_H
#define SCREEN_INSTANCE_H

#include "AbstractScreen.h"
#include "FailureId.h"
#include "MS_AbstractScreenModel.h"
#include "ScreenKeys.h"

#include <cstdint>

namespace Hmi {
namespace App {

// The one screen that is shown: its model and view, owned, and how its creation ended.
class ScreenInstance
{
public:
    using AbstractScreenModel = Model::Screen::AbstractScreenModel;
    using AbstractScreen = View::Screen::AbstractScreen;

    ScreenInstance();
    // Releases nothing: the program ends with _exit.
    virtual ~ScreenInstance() = default;

    bool createScreen(uint32_t screenId, uint32_t navigationDepth, const char* targetIcon,
                      bool initialConfigurationPending);
    void deleteScreen();
    // A recorded failure alone makes the instance invalid, even when both the model and the view
    // exist.
    bool isValid() const { return model != nullptr && view != nullptr && !hasFailures(); }
    bool hasFailures() const { return failure != HMI_FAILURE_NONE; }
    FailureIdConstants getFailure() const { return failure; }
    void setScreenFocus(bool focus);
    void setScreenStatus(uint32_t status);
    uint32_t getScreenStatus() const;

    AbstractScreenModel* getModel() const { return model; }
    AbstractScreen* getView() const { return view; }
    uint32_t getScreenId() const { return id; }
    UIDL::ScreenType getScreenType() const { return type; }
    int32_t getScreenControlId() const { return controlId; }
    bool isControlModeActive() const { return controlModeActive; }

    // These static overloads work from a screen id or a type alone, so a target can be classified
    // before any instance is built for it.
    static UIDL::ScreenType getScreenType(uint32_t screenId);
    static bool isScreenOverlayScreen(uint32_t screenId);
    static bool isScreenTypeOverlayScreen(UIDL::ScreenType type);
    static bool hasScreenTypeTransaction(UIDL::ScreenType type);

private:
    AbstractScreenModel* model;
    AbstractScreen* view;
    uint32_t id = 0;
    bool controlModeActive;
    int32_t controlId = 0;
    UIDL::ScreenType type = UIDL::SCREEN_TYPE_UNDEFINED;
    FailureIdConstants failure = HMI_FAILURE_NONE;
};

} // namespace App
} // namespace Hmi

#endif
