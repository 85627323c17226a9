#ifndef MS_PARAMETER_ROWS_H
#define MS_PARAMETER_ROWS_H

#include "FH_FailureHandler.h"
#include "FailureId.h"
#include "PS_Parameter.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterRegistry.h"
#include "RH_UidlReader.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// The debug and version pages keep their parameters as a table of rows, each a UIDL key
// and the model's field for it; these are the steps both take over their table.
namespace ParameterRows {

using Service::ParameterService::Parameter;

// An answer belongs to a field of the same id and extension; an invalid field takes none.
inline bool isSameParameter(const Parameter& field, const Parameter& answer)
{
    return field.isValid() && field.getParameterId() == answer.getParameterId() &&
        field.getParamExtId() == answer.getParamExtId();
}

// A key without a valid parameter is reported with the page's own failure id; its row
// stays invalid and is left out of everything after.
template <class PageModel, class Row, size_t N>
void createAndRegister(PageModel& model, const Row (&rows)[N], FailureIdConstants failure)
{
    using Service::ParameterService::ParameterRegistry;
    Service::ResourceHandling::UidlReader& reader = model.getUidlReader();
    for (const Row& row : rows) {
        Parameter& parameter = model.*row.field;
        uint32_t id = 0;
        if (reader.getDefaultParameterId(row.key, id)) {
            parameter = Service::ParameterService::ParameterFactory::createParameter(id);
        }
        if (parameter.isValid()) {
            model.registerParameterConsumer(parameter, ParameterRegistry::ReadRequestsOnly,
                                            ParameterRegistry::AllReceiveModes);
        } else {
            Service::FailureHandling::FailureHandler::reportFailure(failure, LevelWarning);
        }
    }
}

template <class PageModel, class Row, size_t N>
void takeValue(PageModel& model, const Row (&rows)[N], const Parameter& answer)
{
    for (const Row& row : rows) {
        Parameter& field = model.*row.field;
        if (isSameParameter(field, answer)) {
            field.setValue(answer.getValue());
        }
    }
}

} // namespace ParameterRows

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
