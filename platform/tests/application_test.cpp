#include "platform/forms/application.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/forms/dialogs.h"
#include "platform/forms/label.h"
#include "platform/forms/drive.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/exceptions.h"

namespace platform {
namespace {

// Answers every message box at once and keeps what it was asked to show.
class MessageBoxes {
public:
    MessageBoxes() {
        previous_ = SetMessageBoxPresenter([this](const MessageBoxRequest& request) { shown.push_back(request); });
    }
    ~MessageBoxes() { SetMessageBoxPresenter(std::move(previous_)); }
    std::vector<MessageBoxRequest> shown;

private:
    MessageBoxPresenter previous_;
};

class Window : public TForm {
public:
    Window() : TForm({.Caption = u"Окно", .ClientWidth = 200, .ClientHeight = 100, .Font = {u"Tahoma", 11}}) {}
    TLabel Label1{*this, {.Left = 10, .Top = 10, .Width = 50, .Height = 20, .Caption = u"нажми", .AutoSize = false}};
};

class ApplicationTest : public ::testing::Test {
protected:
    void TearDown() override { Application->DestroyForms(); }
    MessageBoxes boxes;
};

TEST_F(ApplicationTest, TitleIsTheExecutableNameByTheTitleRule) {
    EXPECT_EQ(Application->Title(), u"platform_forms_test");
}

TEST_F(ApplicationTest, ExceptionFromAHandlerIsReportedAndTheProgramCarriesOn) {
    Window* window = nullptr;
    Application->CreateForm(window);
    window->Show();
    drive::ProcessEvents();
    int clicks = 0;
    window->Label1.OnClick = [&](TObject*) {
        ++clicks;
        StrToInt(u"");
    };
    drive::Click(window->Label1);
    drive::Click(window->Label1);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(boxes.shown[0].Text, u"'''' is not a valid integer value.");
    EXPECT_EQ(boxes.shown[0].Caption, Application->Title());
    EXPECT_EQ(boxes.shown[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(window->Visible());
}

TEST_F(ApplicationTest, ForeignExceptionsAreReportedToo) {
    DispatchAction([] { throw std::runtime_error("disk on fire"); });
    DispatchAction([] { throw 42; });
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].Text, u"disk on fire.");
    EXPECT_EQ(boxes.shown[1].Text, u"Unknown exception.");
}

TEST_F(ApplicationTest, FirstFormCreatedIsTheMainFormAndItsCloseTerminates) {
    Window* first = nullptr;
    Window* second = nullptr;
    Application->CreateForm(first);
    Application->CreateForm(second);
    EXPECT_EQ(Application->MainForm(), first);
    first->Show();
    second->Show();
    drive::ProcessEvents();

    second->Close();
    EXPECT_FALSE(second->Visible());
    EXPECT_FALSE(Application->Terminated());

    drive::RequestClose(*first);
    EXPECT_TRUE(Application->Terminated());
}

}  // namespace
}  // namespace platform
