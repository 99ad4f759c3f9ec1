#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/forms/form.h"
#include "platform/qt/qt_support.h"

namespace platform::qt {
namespace {

class FormWidget final : public QWidget {
public:
    explicit FormWidget(TForm& form) : form_(form) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        // The form decides: the main form ends the application, any other one hides.
        event->ignore();
        form_.CloseRequested();
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        form_.ClientResized(event->size().width(), event->size().height());
    }

private:
    TForm& form_;
};

class QtFormPeer final : public backend::FormPeer {
public:
    QtFormPeer(TForm& form, backend::FormPeer* owner) : widget_(form) {
        widget_.setAutoFillBackground(true);
        if (owner != nullptr) {
            // Owned, not parented: the owner's widget does not delete ours, and the window manager
            // keeps a transient window in front of its owner and off the taskbar.
            widget_.winId();
            widget_.windowHandle()->setTransientParent(WidgetOf(*owner)->windowHandle());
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
        widget_.setWindowIcon(QIcon(QStringLiteral(":/") + ToQString(resourceName)));
    }

    void SetTabOrder(std::span<backend::ControlPeer* const> controls) override {
        for (std::size_t i = 1; i < controls.size(); ++i) {
            QWidget::setTabOrder(WidgetOf(*controls[i - 1]), WidgetOf(*controls[i]));
        }
    }

    void Show() override {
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

    void MoveFrameTo(TPoint topLeft) override { widget_.move(topLeft.X, topLeft.Y); }

    TRect Desktop() const override {
        QRect desktop;
        for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
        return {desktop.x(), desktop.y(), desktop.width(), desktop.height()};
    }

private:
    FormWidget widget_;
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
