#pragma once

#include <string>

// Names each row of a parameterised table after its `name` field, so that a failure says which case broke.
struct RowName {
    template <typename Info>
    std::string operator()(const Info& row) const {
        return std::string(row.param.name);
    }
};
