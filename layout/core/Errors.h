// The error types of the layout module: the front door's layout error (thrown
// by every part of the module that can fail a layout) and the small kernel
// exception types that algorithm code is written against.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace kavel {

// A failed layout. The facade publishes it as VAZ::Error.
class VazError : public std::exception {
public:
    enum class Kind { runtimeError, timedOut, invalidResult };

    static VazError runtimeError(std::string message) { return VazError(Kind::runtimeError, std::move(message), 0); }
    static VazError timedOut(double seconds) { return VazError(Kind::timedOut, {}, seconds); }
    static VazError invalidResult() { return VazError(Kind::invalidResult, {}, 0); }
    // A runtime error that refuses a graph for the size its layout would
    // reach: callers with their own bounds may report it as theirs.
    static VazError tooLarge(std::string message) {
        VazError error(Kind::runtimeError, std::move(message), 0);
        error.tooLarge_ = true;
        return error;
    }

    Kind kind() const { return kind_; }
    // The runtime error's own message, unchanged (empty for the other cases).
    const std::string& message() const { return message_; }
    double timeout() const { return timeout_; }
    bool tooLarge() const { return tooLarge_; }

    // The user-facing text of the case.
    const std::string& errorDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    VazError(Kind kind, std::string message, double timeout);
    Kind kind_;
    std::string message_;
    double timeout_;
    bool tooLarge_ = false;
    std::string description_;
};

class RuntimeException : public std::runtime_error {
public:
    explicit RuntimeException(const std::string& message) : std::runtime_error(message), message_(message) {}
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

class IllegalArgumentException : public std::invalid_argument {
public:
    explicit IllegalArgumentException(const std::string& description) : std::invalid_argument(description) {}
    std::string description() const { return what(); }
};

// A plain error carrying a message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

// A runtime exception that carries the error that caused it.
class WrappedException : public RuntimeException {
public:
    // The message is the cause's own description.
    explicit WrappedException(std::exception_ptr cause);
    WrappedException(const std::string& message, std::exception_ptr cause)
        : RuntimeException(message), cause_(std::move(cause)) {}

    std::exception_ptr cause() const { return cause_; }
    void setCause(std::exception_ptr cause) { cause_ = std::move(cause); }

private:
    std::exception_ptr cause_;
};

// The description text of any error held in an exception_ptr ("" for none).
std::string describeError(const std::exception_ptr& error);

}  // namespace kavel
