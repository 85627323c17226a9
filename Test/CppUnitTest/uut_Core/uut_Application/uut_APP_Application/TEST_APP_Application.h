#ifndef TEST_APP_APPLICATION_H
#define TEST_APP_APPLICATION_H

#include "APP_Application.h"

#include <cppunit/TestFixture.h>
#include <cppunit/TestSuite.h>

namespace Simbra {

// Works on an Application of its own, never on the HMI's singleton; every case's
// fixture starts with an empty queue.
class TEST_APP_Application : public CppUnit::TestFixture
{
public:
    void setUp() override;
    void tearDown() override;

    static CppUnit::TestSuite* suite();

    void addEventAValidEvent();
    void addEventBasisPath001();
    void hasEventMustBeFalse();
    void hasEventMustBeTrue();
    void removeEventsFromEmptyQueue();
    void removeEventsFromFilledQueue();
    void takeEventOneEvent();
    // Stands for the cases still to be written; they belong to the mode's report.
    void placeholder();

private:
    Hmi::Core::Application::Application uut_singleton_instance_of_application;
};

} // namespace Simbra

#endif
