#include "ui/Unit1.h"

#include <gtest/gtest.h>

TEST(BirthDateWindow, Builds) {
    TForm1 form;
    EXPECT_EQ(form.ComboBox1.Items().size(), 31u);
}
