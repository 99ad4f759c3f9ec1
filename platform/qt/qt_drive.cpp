#include "platform/forms/drive.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

#include "platform/forms/control.h"
#include "platform/forms/form.h"
#include "platform/qt/qt_support.h"

namespace platform::drive {
namespace {

QWidget* WidgetOf(TControl& control) { return qt::WidgetOf(control.Peer()); }
QWidget* WidgetOf(TForm& form) { return qt::WidgetOf(form.Peer()); }

// Keys go to the widget the control hands its focus to (an editable list's line edit), or to itself.
QWidget* KeyTarget(TControl& control) {
    QWidget* widget = WidgetOf(control);
    return widget->focusProxy() != nullptr ? widget->focusProxy() : widget;
}

// The text is drawn in the widget that takes the keys: an editable list draws it in its field.
QFontInfo ShownFont(TControl& control) { return QFontInfo(KeyTarget(control)->font()); }

QComboBox* ListOf(TControl& control) { return qobject_cast<QComboBox*>(WidgetOf(control)); }

}  // namespace

void ProcessEvents() { QApplication::processEvents(); }

void Click(TControl& control) {
    QWidget* widget = WidgetOf(control);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void Click(TControl& control, TPoint point) {
    QTest::mouseClick(WidgetOf(control), Qt::LeftButton, {}, QPoint(point.X, point.Y));
}

// Only the close event is delivered. QWidget::close() would also hide an accepted window itself;
// here that is left to the form's own handling.
void RequestClose(TForm& form) {
    QCloseEvent event;
    QApplication::sendEvent(WidgetOf(form), &event);
}

// Events are processed so that those the move has queued are handled before the caller looks at
// the window.
void MoveWindow(TForm& form, TPoint topLeft) {
    WidgetOf(form)->move(topLeft.X, topLeft.Y);
    ProcessEvents();
}

void TypeKeys(TControl& control, std::u16string_view text) {
    // Each key event carries its character, Cyrillic ones included; Qt names a letter's key by its capital.
    QWidget* target = KeyTarget(control);
    // The event's text keeps the letter's case while the key does not: "ж" goes out as key U+0416
    // with the text "ж", without a Shift modifier.
    for (const QChar c : qt::ToQString(text)) {
        const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, target, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, key, QString(c), Qt::NoModifier);
    }
}

// Takes names as QKeySequence spells them: "Ctrl+A" becomes the key A with the control modifier.
// Only the first chord of a sequence is pressed.
void PressKey(TControl& control, std::string_view keyName) {
    const QKeySequence sequence(QString::fromLatin1(keyName.data(), static_cast<qsizetype>(keyName.size())));
    const auto key = static_cast<Qt::Key>(sequence[0].key());
    // "Enter" is the keypad's key, which the keyboard sends with the keypad modifier.
    const Qt::KeyboardModifiers keypad = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(KeyTarget(control), key, sequence[0].keyboardModifiers() | keypad);
}

void Paste(TControl& control, std::u16string_view text) {
    QApplication::clipboard()->setText(qt::ToQString(text));
    PressKey(control, "Ctrl+V");
}

// The event has no preedit text and replaces nothing, the form in which the combo box's event
// filter offers a commit to CharacterTyped.
void CommitText(TControl& control, std::u16string_view text) {
    QInputMethodEvent event;
    event.setCommitString(qt::ToQString(text));
    QApplication::sendEvent(KeyTarget(control), &event);
}

bool HasFocus(TControl& control) { return KeyTarget(control)->hasFocus(); }

int HighlightedItem(TControl& comboBox) {
    const QComboBox* list = ListOf(comboBox);
    return list != nullptr ? list->currentIndex() : -1;
}

// The position is relative to the parent widget, and the last two values are width and height, not
// the far corner.
TRect ShownBounds(TControl& control) {
    const QRect geometry = WidgetOf(control)->geometry();
    return {geometry.x(), geometry.y(), geometry.width(), geometry.height()};
}

std::int32_t ShownFontHeight(TControl& control) { return ShownFont(control).pixelSize(); }

std::u16string ShownFontFamily(TControl& control) { return qt::FromQString(ShownFont(control).family()); }

// The rows whose whole item lies inside the open list's viewport.
std::int32_t OpenListRows(TControl& control) {
    QComboBox* list = ListOf(control);
    if (list == nullptr) return 0;
    list->showPopup();
    ProcessEvents();
    const QAbstractItemView* view = list->view();
    const int height = view->viewport()->height();
    std::int32_t rows = 0;
    for (int row = 0; row < list->count(); ++row) {
        const QRect item = view->visualRect(list->model()->index(row, list->modelColumn()));
        if (item.isValid() && item.top() >= 0 && item.bottom() < height) ++rows;
    }
    list->hidePopup();
    ProcessEvents();
    return rows;
}

TPoint ShownClientSize(TForm& form) {
    const QSize size = WidgetOf(form)->size();
    return {size.width(), size.height()};
}

double DevicePixelRatio(TForm& form) { return WidgetOf(form)->devicePixelRatioF(); }

// Qt lays a window out again at each screen's scale on its own.
std::optional<TRect> MoveToDpi(TForm&, int) { return std::nullopt; }

// A form has no window handle until its native window exists. Two missing handles would compare
// equal, so a null transient parent is ruled out first.
bool IsOwnedBy(TForm& form, TForm& owner) {
    const QWindow* window = WidgetOf(form)->windowHandle();
    return window != nullptr && window->transientParent() != nullptr &&
           window->transientParent() == WidgetOf(owner)->windowHandle();
}

Bitmap32 Grab(TForm& form) {
    // Each RGB32 pixel is one 32-bit value, as in Bitmap32. At a scale of 2 an 800 x 600 form
    // gives 1600 x 1200 pixels.
    const QImage image = WidgetOf(form)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Bitmap32 bitmap{image.width(), image.height(), {}};
    bitmap.Pixels.resize(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::copy(row, row + image.width(), bitmap.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width());
    }
    return bitmap;
}

Bitmap32 GrabWithPlainButton(TControl& button) {
    QWidget* shown = WidgetOf(button);
    QPushButton plain(shown->property("text").toString(), shown->parentWidget());
    plain.setGeometry(shown->geometry());
    plain.setFont(shown->font());
    plain.setPalette(shown->palette());
    shown->hide();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    plain.show();
    Bitmap32 image = Grab(button.Parent());
    shown->show();
    return image;
}

std::u16string ResolvedFamily(const TFont& font) { return qt::FromQString(QFontInfo(qt::ToQFont(font)).family()); }

std::u16string AccessibleName(TControl& control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(WidgetOf(control));
    if (accessible == nullptr) return {};
    // A label that stands for the widget takes precedence over the widget's own name. An editable
    // list is named this way, through the hidden label its peer creates.
    const auto labels = accessible->relations(QAccessible::Label);
    const QAccessibleInterface* named = labels.isEmpty() ? accessible : labels.first().first;
    return qt::FromQString(named->text(QAccessible::Name));
}

std::string AccessibleRole(TControl& control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(WidgetOf(control));
    if (accessible == nullptr) return {};
    // Gives the role's enumerator name, such as "StaticText", or its number when the value has no
    // name.
    const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(accessible->role());
    return key != nullptr ? key : std::to_string(accessible->role());
}

// The next box is the toolkit's own, shown even where the backend would write it out (the offscreen
// platform). The box's nested loop runs the timer: it looks for the box each time until it shows, then
// answers it.
void AnswerNextMessageBox(std::function<void()> whileShown) {
    auto previous = std::make_shared<MessageBoxPresenter>();
    *previous = SetMessageBoxPresenter([previous](const MessageBoxRequest& request, std::function<void()> dismissed) {
        // Put back for every later box; `self` keeps this presenter alive while it runs.
        const MessageBoxPresenter self = SetMessageBoxPresenter(std::move(*previous));
        qt::ExecMessageBox(request, dismissed);
    });
    auto* timer = new QTimer(QApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, whileShown = std::move(whileShown)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        whileShown();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    timer->start(10);
}

}  // namespace platform::drive
