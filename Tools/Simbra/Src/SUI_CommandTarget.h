#ifndef SUI_COMMAND_TARGET_H
#define SUI_COMMAND_TARGET_H

#include "SUI_Command.h"

namespace Simbra {

// The program's target of the text commands: the command processor, and the
// application queue for navigation.
CommandTarget& processorCommandTarget();

} // namespace Simbra

#endif
