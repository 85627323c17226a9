#ifndef APP_IAPPLICATION_INITIALIZER_H
#define APP_IAPPLICATION_INITIALIZER_H

namespace Hmi {
namespace Core {
namespace Application {

// The boot sequence, run once on the application task before its loop. The loop
// runs only when it returns true.
class IApplicationInitializer
{
public:
    virtual ~IApplicationInitializer() = default;
    virtual bool initApplication() = 0;
};

} // namespace Application
} // namespace Core
} // namespace Hmi

#endif
