#ifndef MW_CONTEXT_MODEL_H
#define MW_CONTEXT_MODEL_H

#include "AbstractModel.h"
#include "DynamicText.h"
#include "RH_UidlReader.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {

// The hint on what the context key offers, and where the screen's context menu is in
// the UIDL.
class ContextModel : public AbstractModel
{
public:
    static constexpr size_t contextHintSize = 80;

    ContextModel();
    ~ContextModel() override = default;

    // With the reader in the owner's map; true when the hint was found. The cursor is kept.
    bool collectUidlContextData(Service::ResourceHandling::UidlReader& reader);
    bool hasContextHint() const { return contextHintStr[0] != '\0'; }
    const char* getContextHint() const { return contextHintStr; }
    uint32_t getContextMenuUidlPosition() const { return uidlMenuListPosition; }
    void disableContextContent();

private:
    Core::Gui::DynamicText text;
    char contextHintStr[contextHintSize];
    uint32_t uidlMenuListPosition;
};

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
