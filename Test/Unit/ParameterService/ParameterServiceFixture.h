#ifndef TEST_UNIT_PARAMETER_SERVICE_FIXTURE_H
#define TEST_UNIT_PARAMETER_SERVICE_FIXTURE_H

#include "APP_Application.h"
#include "FailureRecorder.h"
#include "ParameterFakes.h"
#include "PS_ParameterService.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <vector>

// The parameter definitions every single-thread test of the service reads.
std::vector<MsgPackWriter> parameterDefinitions();

// Single-thread tests: the test thread plays the application task and dispatches
// with processEvents. The service starts each test as new, with the fixture UIDL.
class ParameterServiceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static Hmi::Service::ParameterService::ParameterService& service()
    {
        return Hmi::Service::ParameterService::ParameterService::getInstance();
    }
    static void dispatch() { Hmi::Core::Application::Application::getInstance().processEvents(); }

    TempVolume volume;
    FailureRecorder failures;
};

#endif
