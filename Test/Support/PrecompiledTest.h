// What nearly every test file includes, precompiled once for all test targets
// (simbra_test_pch): GoogleTest and the standard headers the tests use most.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
