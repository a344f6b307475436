/*
 * Builds the user-facing texts of layout errors and extracts a text from any captured exception,
 * which also serves as the message of a wrapping exception.
 */
#include "layout/core/Errors.h"

#include "base/NumberText.h"

namespace kavel {

// The text is built here once because what() is noexcept and returns a pointer into description_.
VazError::VazError(Kind kind, std::string message, double timeout)
    : kind_(kind), message_(std::move(message)), timeout_(timeout) {
    switch (kind_) {
        case Kind::runtimeError:
            description_ = "VAZ layout error: " + message_;
            break;
        case Kind::timedOut:
            description_ = "VAZ layout timed out after " + base::formatDouble(timeout_) + "s";
            break;
        case Kind::invalidResult:
            description_ = "VAZ returned an invalid graph";
            break;
    }
}

std::string describeError(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        // An exception_ptr can only be examined by throwing it again; the catch clauses run from
        // the most derived type to the most general.
        std::rethrow_exception(error);
    } catch (const VazError& e) {
        return e.errorDescription();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

WrappedException::WrappedException(std::exception_ptr cause)
    : RuntimeException(describeError(cause)), cause_(std::move(cause)) {}

}  // namespace kavel
