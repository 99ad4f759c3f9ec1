#pragma once

#include <exception>
#include <string>

namespace platform {

// Base of every failure the program reports to the user; the error report shows the message as
// ErrorReportText (forms/rules/error_text.h) makes it, with a full stop where it ends without one.
class Exception : public std::exception {
public:
    explicit Exception(std::u16string message);

    const std::u16string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::u16string message_;
    std::string utf8_;
};

// Text that is not a number where a number is required.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace platform

namespace platform {

// An embedded resource that the executable does not hold.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

}  // namespace platform
