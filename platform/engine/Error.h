// The one platform error type; every error the platform lets reach a caller derives from it.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& what) : std::runtime_error(what) {}
};

// An argument outside the values its type allows; carries the argument's name and value.
class ArgumentOutOfRange : public Error {
public:
    ArgumentOutOfRange(std::string argument, long long value)
        : Error("Specified argument was out of the range of valid values. (Parameter '" + argument +
                "') Actual value was " + std::to_string(value) + "."),
          argument_(std::move(argument)), value_(value) {}
    const std::string& argument() const { return argument_; }
    long long value() const { return value_; }

private:
    std::string argument_;
    long long value_;
};

// An operation that the callee does not implement for the given input.
class NotImplemented : public Error {
public:
    explicit NotImplemented(const std::string& what) : Error(what) {}
};

} // namespace engine
