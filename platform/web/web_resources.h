#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform::web {

// A file embedded in the module under a resource name; the build generates one of these per file.
struct ResourceRegistration {
    ResourceRegistration(std::u16string_view name, std::span<const std::uint8_t> bytes);
};

}  // namespace platform::web
