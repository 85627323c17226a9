#ifndef MS_HELP_SCREEN_MODEL_H
#define MS_HELP_SCREEN_MODEL_H

#include "MS_AbstractScreenModel.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// A screen's long help text. All help models share one page buffer: the text of the
// one built last is the one every help model shows.
class HelpScreenModel : public AbstractScreenModel
{
public:
    static constexpr size_t textPageBufferSize = 11264;

    explicit HelpScreenModel(uint32_t screenId);

    const char* getHelpText() const { return textPageBuffer; }

private:
    static char textPageBuffer[textPageBufferSize];
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
