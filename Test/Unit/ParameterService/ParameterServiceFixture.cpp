/*
 * Supplies the UIDL parameter definitions shared by the single-thread parameter service tests,
 * plus the per-test setup and teardown. Each entry gives an id, a handler kind and a data type,
 * then optional keys such as extended id, cache class, limits and steps. SetUp writes these
 * definitions into the temporary volume, loads them, resets the service and dispatches queued
 * events. Failures are cleared last, so reports raised while loading or resetting don't count in a
 * test. TearDown resets and dispatches again.
 */
#include "ParameterServiceFixture.h"

using namespace UIDL;

// The tests ask for these ids by number. Id 10 has cache class "s" and 11 has "g", 13 is the only
// cfunct entry, and 3 is a cfp parameter that gets no handler in the read tests. Ids 19 and 999
// are absent, so a request for 999 counts as a request for an invalid parameter.
std::vector<MsgPackWriter> parameterDefinitions()
{
    return {
        screen(12, "screen_submenu").build(),
        parameterDefinition(1, "local", "uint16").u(KeyDefault, 17).build(),
        parameterDefinition(2, "canopen", "uint16").build(),
        parameterDefinition(3, "cfp", "float").u(KeyParameterExtId, 33).s(KeyCachable, "x").build(),
        parameterDefinition(4, "canopen", "double").u(KeyParameterExtId, 44).build(),
        parameterDefinition(5, "cfp", "float")
            .u(KeyParameterExtId, 55)
            .b(KeyAdaptiveStepping, true)
            .u(KeyStep, 5)
            .build(),
        parameterDefinition(6, "cfp", "int16").u(KeyParameterExtId, 66).u(KeyFloatPrecision, 3).build(),
        parameterDefinition(7, "cfp", "uint16").u(KeyParameterExtId, 77).s(KeyUnit, "degrees_fahrenheit").build(),
        parameterDefinition(8, "cfp", "float").u(KeyParameterExtId, 88).u(KeyMinValue, 5).build(),
        parameterDefinition(9, "cfp", "string")
            .u(KeyParameterExtId, 99)
            .u(KeyMinValue, 3)
            .u(KeyMaxValue, 10)
            .u(KeyStep, 2)
            .build(),
        parameterDefinition(10, "canopen", "uint16")
            .u(KeyParameterExtId, 110)
            .s(KeyCachable, "s")
            .s(KeyUnit, "percent")
            .s(KeyUnitClass, "percentage")
            .u(KeyMinValue, 0)
            .u(KeyMaxValue, 100)
            .u(KeyStep, 5)
            .u(KeyLargeStep, 10)
            .u(KeyDefault, 42)
            .u(KeyIntPrecision, 4)
            .build(),
        parameterDefinition(11, "canopen", "uint16").u(KeyParameterExtId, 111).s(KeyCachable, "g").build(),
        parameterDefinition(12, "canopen", "uint16").u(KeyParameterExtId, 112).u(KeyMinValue, 20).build(),
        parameterDefinition(13, "cfunct", "uint32").u(KeyParameterExtId, 113).build(),
        parameterDefinition(14, "canopen", "uint32").u(KeyParameterExtId, 0x4D2E7A19).build(),
        parameterDefinition(15, "testhandler", "float").u(KeyParameterExtId, 115).f(KeyDefault, 21.5f).build(),
        parameterDefinition(16, "canopen", "string").u(KeyParameterExtId, 116).build(),
        parameterDefinition(17, "canopen", "uint32").u(KeyParameterExtId, 117).build(),
        parameterDefinition(18, "canopen", "uint32").u(KeyParameterExtId, 118).build(),
        parameterDefinition(20, "canopen", "uint16").u(KeyParameterExtId, 120).u(KeyMaxValue, 60).build(),
        parameterDefinition(21, "canopen", "uint16").u(KeyParameterExtId, 121).build(),
        parameterDefinition(22, "cfp", "uint16").u(KeyParameterExtId, 122).build(),
        parameterDefinition(100, "canopen", "uint16").u(KeyParameterExtId, 200).build(),
        parameterDefinition(101, "canopen", "uint16").u(KeyParameterExtId, 201).build(),
        parameterDefinition(102, "canopen", "uint16").u(KeyParameterExtId, 202).s(KeyCachable, "s").build(),
    };
}

void ParameterServiceTest::SetUp()
{
    // ASSERT stops the test here if the UIDL file does not load.
    ASSERT_TRUE(loadUidl(volume, uidlFile(parameterDefinitions())));
    resetParameterService();
    dispatch();
    // Clears after reset and dispatch so reports from those steps are not counted by reportsOf.
    failures.clear();
}

void ParameterServiceTest::TearDown()
{
    // Leaves the singleton service reset for the next test; dispatch runs events the test left
    // queued.
    resetParameterService();
    dispatch();
}
