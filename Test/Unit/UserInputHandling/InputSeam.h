#ifndef INPUT_SEAM_H
#define INPUT_SEAM_H

#include "APP_Application.h"
#include "HAL.h"

#include <cstdint>
#include <vector>

// What the wrapped board calls answer: the tick and the three keys' states.
namespace InputSeam {

extern uint32_t now;
extern bool back;
extern bool context;
extern bool wheel;

void reset();

// Drains the application queue; the key events in the order they were posted.
std::vector<Hmi::Core::Application::Event::KeyEventData> takeKeyEvents();

} // namespace InputSeam

#endif
