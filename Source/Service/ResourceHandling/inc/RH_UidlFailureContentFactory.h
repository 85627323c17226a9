#ifndef RH_UIDL_FAILURE_CONTENT_FACTORY_H
#define RH_UIDL_FAILURE_CONTENT_FACTORY_H

#include "DynamicText.h"
#include "MW_ContextModel.h"
#include "MW_InfoBoxModel.h"
#include "RH_UidlReader.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

// Fills the parts of a failure screen from the UIDL's failure content table.
class UidlFailureContentFactory
{
public:
    static constexpr size_t titleSize = 76;

    // The caller owns every object pointed to.
    struct FailureContentRef_struct
    {
        FailureContentRef_struct();

        char title[titleSize];
        Core::Gui::DynamicText* cause;
        Core::Gui::DynamicText* corrective;
        App::Model::Widget::InfoBoxModel* infoBoxModel;
        App::Model::Widget::ContextModel* contextModel;
    };

    // True only when every part was found; whatever is present is filled. The reader is
    // left on the failure's map.
    static bool getFailureContent(UidlReader& reader, uint32_t userTroubleCode, FailureContentRef_struct& content);
};

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

#endif
