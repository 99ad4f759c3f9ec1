#include <QAccessible>
#include <QApplication>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <span>
#include <vector>

#include "platform/forms/form.h"
#include "platform/qt/qt_support.h"

namespace platform::qt {
namespace {

class FormWidget final : public QWidget {
public:
    FormWidget(TForm& form, bool owned) : form_(form), owned_(owned) {}

    bool Owned() const { return owned_; }
    void SetTabOrder(std::span<backend::ControlPeer* const> controls) {
        tabOrder_.assign(controls.begin(), controls.end());
    }

protected:
    // Tab and Shift+Tab, from whichever control: the form decides where the focus goes.
    bool focusNextPrevChild(bool next) override {
        const QWidget* focus = QApplication::focusWidget();
        const auto focused = std::find_if(tabOrder_.begin(), tabOrder_.end(), [focus](backend::ControlPeer* control) {
            const QWidget* widget = WidgetOf(*control);
            return focus != nullptr && (widget == focus || widget->isAncestorOf(focus));
        });
        form_.TabPressed(focused != tabOrder_.end() ? *focused : nullptr, !next);
        return true;
    }

    void closeEvent(QCloseEvent* event) override {
        // The form decides: the main form ends the application, any other one hides.
        event->ignore();
        form_.CloseRequested();
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        form_.ClientResized(event->size().width(), event->size().height());
        form_.FrameChanged();
    }

    bool event(QEvent* event) override {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::WindowActivate) form_.Activated();
        return handled;
    }

    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        form_.FrameChanged();
    }

private:
    TForm& form_;
    bool owned_;
    std::vector<backend::ControlPeer*> tabOrder_;
};

// A screen reader announces a window that comes up by its role: the main window is a frame, a window it
// owns a dialog, whose text is read out with its title. To the toolkit a plain top-level widget is a
// filler, which nothing announces.
class FormAccessible final : public QAccessibleWidget {
public:
    explicit FormAccessible(FormWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) {}

    QAccessible::Role role() const override {
        return static_cast<const FormWidget*>(widget())->Owned() ? QAccessible::Dialog : QAccessible::Window;
    }
};

QAccessibleInterface* FormAccessibleFactory(const QString&, QObject* object) {
    auto* form = dynamic_cast<FormWidget*>(object);
    return form != nullptr ? new FormAccessible(form) : nullptr;
}

class QtFormPeer final : public backend::FormPeer {
public:
    QtFormPeer(TForm& form, backend::FormPeer* owner)
        : widget_(form, owner != nullptr), owner_(owner != nullptr ? WidgetOf(*owner) : nullptr) {
        static const bool factoryInstalled = (QAccessible::installFactory(FormAccessibleFactory), true);
        static_cast<void>(factoryInstalled);
        widget_.setAutoFillBackground(true);
        // Qt's X11 backend writes the transient-for hint for dialogs only; the title bar keeps every button.
        if (owner_ != nullptr) {
            widget_.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        }
    }

    QWidget* Widget() { return &widget_; }

    void SetCaption(std::u16string_view caption) override { widget_.setWindowTitle(ToQString(caption)); }

    void SetClientSize(std::int32_t width, std::int32_t height) override {
        if (fixed_) {
            widget_.setFixedSize(width, height);
        } else {
            widget_.resize(width, height);
        }
    }

    void SetColor(TColor color) override {
        QPalette palette = widget_.palette();
        palette.setColor(QPalette::Window, ToQColor(color));
        widget_.setPalette(palette);
    }

    void SetBorderStyle(TBorderStyle style) override { fixed_ = style == TBorderStyle::bsSingle; }

    void SetIcon(std::u16string_view resourceName) override {
        widget_.setWindowIcon(ResourceIcon(resourceName));
    }

    // Qt's own chain as well, for the focus steps Qt takes by itself.
    void SetTabOrder(std::span<backend::ControlPeer* const> controls) override {
        widget_.SetTabOrder(controls);
        for (std::size_t i = 1; i < controls.size(); ++i) {
            QWidget::setTabOrder(WidgetOf(*controls[i - 1]), WidgetOf(*controls[i]));
        }
    }

    // Qt gives the window's focus widget the focus once the window is active, after WindowActivate.
    bool HasFocusedControl() const override { return widget_.focusWidget() != nullptr; }
    // Not as by Tab: what arriving so does, the form tells the control itself.
    void FocusControl(backend::ControlPeer& control) override { WidgetOf(control)->setFocus(Qt::OtherFocusReason); }

    void Show() override {
        if (owner_ != nullptr) {
            // Owned, not parented: the owner's widget does not delete ours, and the window manager
            // keeps a transient window in front of its owner and off the taskbar. Qt resets a
            // parentless widget's transient parent as it creates the window, so it is set here.
            widget_.winId();
            owner_->winId();
            widget_.windowHandle()->setTransientParent(owner_->windowHandle());
        }
        widget_.show();
        widget_.raise();
        widget_.activateWindow();
    }

    void Hide() override { widget_.hide(); }
    bool IsVisible() const override { return widget_.isVisible(); }
    bool IsActive() const override { return widget_.isVisible() && widget_.isActiveWindow(); }

    TRect FrameBounds() const override {
        const QRect frame = widget_.frameGeometry();
        return {frame.x(), frame.y(), frame.width(), frame.height()};
    }

    void MoveFrameTo(TPoint topLeft) override {
        if (QWindow* window = widget_.windowHandle(); window != nullptr && widget_.isVisible()) {
            window->setFramePosition({topLeft.X, topLeft.Y});
        } else {
            widget_.move(topLeft.X, topLeft.Y);
        }
    }

    TRect Desktop() const override {
        QRect desktop;
        for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
        return {desktop.x(), desktop.y(), desktop.width(), desktop.height()};
    }

private:
    FormWidget widget_;
    QWidget* owner_;
    bool fixed_ = false;
};

}  // namespace

QWidget* WidgetOf(const backend::FormPeer& form) {
    return const_cast<QtFormPeer&>(dynamic_cast<const QtFormPeer&>(form)).Widget();
}

}  // namespace platform::qt

namespace platform::backend {

std::unique_ptr<FormPeer> CreateFormPeer(TForm& form, FormPeer* owner) {
    return std::make_unique<qt::QtFormPeer>(form, owner);
}

}  // namespace platform::backend
