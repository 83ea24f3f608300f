#pragma once

#include "system/failure.h"

#include <gtest/gtest.h>
#include <QString>

#include <utility>

namespace kadrum::test {

// The value of a result the test expects to hold one. A failure instead fails the test, its message
// shown, and gives T() (null, nothing, zero, false) for the test to go on with or stop at.
template <typename T>
T ValueOf(Result<T> result)
{
    if (result) return std::move(result).Value();
    ADD_FAILURE() << "failed: " << result.Error().message.toStdString();
    return T();
}

// The message of a result the test expects to be a failure; empty, and the test failed, when it holds
// a value.
template <typename T>
QString FailureMessageOf(const Result<T>& result)
{
    if (!result) return result.Error().message;
    ADD_FAILURE() << "succeeded where a failure was expected";
    return {};
}

// The failure's message, empty when the call was done: for a test that compares either as text.
template <typename T>
QString FailureMessage(const Result<T>& result)
{
    return result ? QString() : result.Error().message;
}

}  // namespace kadrum::test
