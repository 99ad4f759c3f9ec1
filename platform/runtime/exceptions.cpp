/*
 * Makes the UTF-8 copy from message_, since the parameter has already been moved from.
 */
#include "platform/runtime/exceptions.h"

#include "platform/runtime/text.h"

namespace platform {

Exception::Exception(std::u16string message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

}  // namespace platform
