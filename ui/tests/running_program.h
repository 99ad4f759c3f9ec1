#pragma once

#include <gtest/gtest.h>

#include "platform/forms/application.h"
#include "platform/forms/drive.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

// The program as it starts: the birth-date window first (the main form), the result window second,
// the main form shown; both are destroyed after each test.
class RunningProgram : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Application->CreateForm(Form1);
        platform::Application->CreateForm(Form2);
        Form1->Show();
        platform::drive::ProcessEvents();
    }
    void TearDown() override {
        platform::Application->DestroyForms();
        Form1 = nullptr;
        Form2 = nullptr;
    }
};
