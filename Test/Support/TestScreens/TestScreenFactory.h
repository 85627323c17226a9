#ifndef TEST_SUPPORT_TEST_SCREEN_FACTORY_H
#define TEST_SUPPORT_TEST_SCREEN_FACTORY_H

#include "FailureId.h"

#include <cstdint>

// Linked in place of the real screen factory (LIBS simbra_test_screen_factory): every
// screen type the real factory knows (1-18, 20-23) builds a test screen; 0, 19 and
// anything else give HMI_FAILURE_UNDEFINED as in the real one. Called on "AppTask" by
// the navigation; the settings below are for the test thread while the loop is idle or
// through AppLoopRunner::runOnAppTask.
namespace TestScreenFactory {

// The model of `screenId` reports `failure`, so the pair builder refuses it with that id.
void failScreen(uint32_t screenId, FailureIdConstants failure);
void clearFailures();

// Screens built so far (successfully or not), for tests that count creations.
uint32_t creationCount();

} // namespace TestScreenFactory

#endif
