#pragma once

#include <QString>

#include <cassert>
#include <chrono>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace kadrum {

// What went wrong, as far as the run's decisions need it (retry at once, pause, give up, stop).
// The failure policy switches over every kind: a new one does not compile until it is decided there.
enum class FailureKind {
    Transport,       // no usable answer: name lookup, connection, TLS, a transfer cut off
    TimedOut,        // a connect, no-data or whole-request limit was crossed
    HttpStatus,      // the board answered with a status outside 2xx
    UnreadablePage,  // an answer that is not the page expected, or a request that cannot be made
    File,            // a file of ours could not be read or written
    Stopped,         // the transfer was cut because the run is stopping
    SignedOut,       // the board no longer takes the run's session: it sends it to its sign-in page
};

// One failure, as a value: its kind, the message the user reads after "ERROR_", and what the
// decision on it needs.
struct Failure {
    FailureKind kind = FailureKind::UnreadablePage;
    QString message;
    int statusCode = 0;    // HttpStatus: the answer's status code
    QString reasonPhrase;  // HttpStatus: as received ("Not Found"), possibly empty
    // The answer's Retry-After (delta seconds, or an HTTP date turned into the seconds left)
    std::optional<std::chrono::seconds> retryAfter;
    bool healsWithTime = true;  // false: asking again later cannot help (a bad address, a bad CA file)

    static Failure Of(FailureKind kind, QString message, bool heals = true)
    {
        Failure failure;
        failure.kind = kind;
        failure.message = std::move(message);
        failure.healsWithTime = heals;
        return failure;
    }
};

// A value or the failure that stands in its place: returned, never thrown.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool HasValue() const { return state_.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    T& Value() &
    {
        assert(HasValue());
        return std::get<0>(state_);
    }
    const T& Value() const&
    {
        assert(HasValue());
        return std::get<0>(state_);
    }
    T&& Value() &&
    {
        assert(HasValue());
        return std::get<0>(std::move(state_));
    }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }

    const Failure& Error() const&
    {
        assert(!HasValue());
        return std::get<1>(state_);
    }
    Failure&& Error() &&
    {
        assert(!HasValue());
        return std::get<1>(std::move(state_));
    }

private:
    std::variant<T, Failure> state_;
};

// Done, or the failure that stopped it.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool HasValue() const { return !failure_; }
    explicit operator bool() const { return HasValue(); }
    const Failure& Error() const&
    {
        assert(failure_);
        return *failure_;
    }
    Failure&& Error() &&
    {
        assert(failure_);
        return *std::move(failure_);
    }

private:
    std::optional<Failure> failure_;
};

}  // namespace kadrum
