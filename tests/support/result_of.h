#pragma once

#include "system/failure.h"

#include <gtest/gtest.h>
#include <QString>

#include <utility>

namespace kadrum::test {

// The failure's message, empty when the call was done: a test compares it as text.
template <typename T>
QString FailureMessage(const Result<T>& result)
{
    return result ? QString() : result.Error().message;
}

// The value of a call the test expects to succeed; its failure fails the test, naming the message.
template <typename T>
T ValueOf(Result<T> result)
{
    if (!result) {
        ADD_FAILURE() << "failed: " << result.Error().message.toStdString();
        return T();
    }
    return std::move(result).Value();
}

}  // namespace kadrum::test
