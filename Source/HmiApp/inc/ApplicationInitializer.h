#ifndef APPLICATION_INITIALIZER_H
#define APPLICATION_INITIALIZER_H

#include "APP_IApplicationInitializer.h"

namespace Hmi {
namespace App {

// The boot sequence, once, on "AppTask": from the boot progress screen to the first
// screen. The application deletes it when it has run.
class ApplicationInitializer : public Core::Application::IApplicationInitializer
{
public:
    ~ApplicationInitializer() override = default;
    bool initApplication() override;

    // Where the translations are looked for on the flash volume.
    static constexpr const char* translationSearchPath = "\\resources";

private:
    bool initRemoteAccess();
    bool initApplicationInternal();
    void initLanguage();
    void initCountry();
    void initUnitSet();
};

} // namespace App
} // namespace Hmi

#endif
