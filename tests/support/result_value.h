#pragma once

// The value a Result holds, for tests that expect one.
#include "system/failure.h"

#include <gtest/gtest.h>

#include <utility>

namespace kadrum::test {

// The value `result` holds; a failure instead fails the test and gives a default value.
template <typename T>
T ValueOf(Result<T> result)
{
    if (result) return std::move(result).Value();
    ADD_FAILURE() << "failed: " << result.Error().message.toStdString();
    return T{};
}

}  // namespace kadrum::test
