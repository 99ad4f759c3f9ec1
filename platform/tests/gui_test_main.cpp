#include <gtest/gtest.h>

#include <optional>

#include "platform/forms/application.h"

// One application object serves every test of the run, set up as the program sets up its own.
// Listing the tests (as CTest does at build time, with no display) needs none.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::optional<platform::TApplication> application;
    if (!testing::GTEST_FLAG(list_tests)) {
        application.emplace(argc, argv);
        application->Initialize();
        application->MainFormOnTaskBar = true;
    }
    return RUN_ALL_TESTS();
}
