#include "platform/forms/application.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/forms/backend.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/label.h"
#include "platform/forms/drive.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/text.h"

namespace platform {
namespace {

class Window : public TForm {
public:
    // The base form is complete before Label1 is initialised, so the label can be given *this as
    // its parent.
    Window() : TForm({.Caption = u"Окно", .ClientWidth = 200, .ClientHeight = 100, .Font = {u"Tahoma", 11}}) {}
    TLabel Label1{*this, {.Left = 10, .Top = 10, .Width = 50, .Height = 20, .Caption = u"нажми", .AutoSize = false}};
};

class ApplicationTest : public ::testing::Test {
protected:
    // Runs before boxes is destroyed, so the recorder is still in place while the forms go.
    void TearDown() override { Application->DestroyForms(); }
    drive::MessageBoxRecorder boxes;
};

TEST_F(ApplicationTest, TitleIsTheExecutableNameByTheTitleRule) {
    EXPECT_EQ(Application->Title(), u"platform_forms_test");
}

// The title's lower case is the platform's, beyond the letters the lists hold.
TEST(PlatformLowerCase, LowersEveryScript) {
    struct Row {
        const char* script;
        std::u16string_view text, lower;
    };
    // The mapping goes letter by letter, without regard to position: the Greek row expects σ even
    // at the end of a word, not the final form ς.
    const Row rows[] = {
        {"ascii", u"MAGIC Number 7", u"magic number 7"},
        {"latin1", u"ÀÉÎÕÜÝÞ", u"àéîõüýþ"},
        {"latin_extended_a", u"ŁĄĆĘŃŚŹŻŒ", u"łąćęńśźżœ"},
        {"latin_extended_b", u"ǄƁƑ", u"ǆɓƒ"},
        {"greek", u"ΑΡΙΘΜΌΣ ΆΛΦΑ", u"αριθμόσ άλφα"},
        {"cyrillic_beyond_russian", u"ЎІЇЄҐЈЉЊЋЏ", u"ўіїєґјљњћџ"},
        {"russian", u"ЧИСЛО ЁЛКА", u"число ёлка"},
        {"armenian", u"ԱԲԳ", u"աբգ"},
        {"no_case", u"1.2-_ 日本", u"1.2-_ 日本"},
        {"empty", u"", u""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ToUtf8(backend::LowerCase(row.text)), ToUtf8(row.lower)) << row.script;
    }
}

TEST_F(ApplicationTest, ExceptionFromAHandlerIsReportedAndTheProgramCarriesOn) {
    Window* window = nullptr;
    Application->CreateForm(window);
    window->Show();
    drive::ProcessEvents();
    int clicks = 0;
    // Empty text makes StrToInt throw out of the handler. The count goes up first, so it shows
    // that the second click still arrived after the first failure.
    window->Label1.OnClick = [&](TObject*) {
        ++clicks;
        StrToInt(u"");
    };
    drive::Click(window->Label1);
    drive::Click(window->Label1);
    // An assertion rather than an expectation, because the lines below index into Shown.
    ASSERT_EQ(boxes.Shown.size(), 2u);
    EXPECT_EQ(clicks, 2);
    // The four quotes are the doubled pairs StrToInt puts around its input, here with nothing
    // between them; the closing full stop is not part of the exception's own message.
    EXPECT_EQ(boxes.Shown[0].Text, u"'''' is not a valid integer value.");
    EXPECT_EQ(boxes.Shown[0].Caption, Application->Title());
    EXPECT_EQ(boxes.Shown[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(window->Visible());
}

TEST_F(ApplicationTest, ForeignExceptionsAreReportedToo) {
    DispatchAction([] { throw std::runtime_error("disk on fire"); });
    // An int carries no message to show, so a fixed text is expected.
    DispatchAction([] { throw 42; });
    ASSERT_EQ(boxes.Shown.size(), 2u);
    EXPECT_EQ(boxes.Shown[0].Text, u"disk on fire.");
    EXPECT_EQ(boxes.Shown[1].Text, u"Unknown exception.");
}

TEST_F(ApplicationTest, ExceptionFromAMessageBoxsCompletionIsReported) {
    ShowMessageBox({u"Окно", u"Готово", TMsgDlgType::mtInformation}, [] { StrToInt(u""); });
    ASSERT_EQ(boxes.Shown.size(), 2u);
    EXPECT_EQ(boxes.Shown[0].Text, u"Готово");
    EXPECT_EQ(boxes.Shown[1].Text, u"'''' is not a valid integer value.");
}

// The toolkit's own box, answered by the driver as a user would: what follows the answer runs once the box
// has been dismissed, not while it shows, and once.
TEST(NativeMessageBox, ItsCompletionRunsOnceWhenTheUserHasDismissedIt) {
    Window* window = nullptr;
    Application->CreateForm(window);
    window->Show();
    drive::ProcessEvents();
    int dismissed = 0;
    std::optional<int> dismissedWhileShown;
    drive::AnswerNextMessageBox([&] { dismissedWhileShown = dismissed; });
    ShowMessageBox({u"Окно", u"Готово", TMsgDlgType::mtInformation, window}, [&] { ++dismissed; });
    drive::ProcessEvents();
    EXPECT_EQ(dismissedWhileShown, std::optional<int>(0));
    EXPECT_EQ(dismissed, 1);
    Application->DestroyForms();
}

TEST_F(ApplicationTest, WithTheMainFormOnTheTaskBarEveryLaterFormIsOwnedByIt) {
    // The setting belongs to the shared Application, so it is saved here and put back after the
    // loop for the tests that follow.
    const bool programsSetting = Application->MainFormOnTaskBar;
    for (const bool onTaskBar : {true, false}) {
        SCOPED_TRACE(onTaskBar ? "MainFormOnTaskBar on" : "MainFormOnTaskBar off");
        Application->MainFormOnTaskBar = onTaskBar;
        Window* first = nullptr;
        Window* second = nullptr;
        Window* third = nullptr;
        Application->CreateForm(first);
        Application->CreateForm(second);
        Application->CreateForm(third);
        for (Window* window : {first, second, third}) window->Show();
        drive::ProcessEvents();
        EXPECT_EQ(drive::IsOwnedBy(*second, *first), onTaskBar);
        EXPECT_EQ(drive::IsOwnedBy(*third, *first), onTaskBar);
        // Ownership does not chain: the third form belongs to the first, not to the one created
        // just before it.
        EXPECT_FALSE(drive::IsOwnedBy(*third, *second));
        // Without this the second pass would still have the first pass's main form, and its own
        // first form would not become the main one.
        Application->DestroyForms();
    }
    Application->MainFormOnTaskBar = programsSetting;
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

    // Closing a form other than the main one only hides it, and the application keeps running.
    second->Close();
    EXPECT_FALSE(second->Visible());
    EXPECT_FALSE(Application->Terminated());

    drive::RequestClose(*first);
    EXPECT_TRUE(Application->Terminated());
}

}  // namespace
}  // namespace platform
