#pragma once
// The one error type of the program: every run-time failure is thrown as a
// RuntimeError (or a type derived from it) carrying a readable message.
#include <stdexcept>
#include <string>

class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(const std::string& message) : std::runtime_error(message) {}
};

// A number that does not fit the integer width it is converted to.
class OverflowError : public RuntimeError {
public:
    OverflowError() : RuntimeError("Overflow") {}
};
