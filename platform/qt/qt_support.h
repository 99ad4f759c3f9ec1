#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/forms/backend.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/graphics.h"

namespace platform::qt {

inline QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string FromQString(const QString& text) { return text.toStdU16String(); }

QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);

// A line of the font as Windows measures it, from which the forms' sizes and their text's places follow: the
// font's Windows ascent and descent (its OS/2 table), each rounded to pixels. Qt measures by the typographic
// metrics where a font asks for them, as fonts-wine's Tahoma does: at 24 px Qt's line is 24 px, Windows' 29.
struct LineMetrics {
    int Ascent = 0;  // from the line's top to the baseline
    int Height = 0;
};
LineMetrics WindowsLineMetrics(const QFont& font);
inline int WindowsLineHeight(const QFont& font) { return WindowsLineMetrics(font).Height; }

// The icon in an embedded Windows icon file, loaded once and shared by every window that names it;
// a null icon when there is no such resource.
QIcon ResourceIcon(std::u16string_view resourceName);

// Every control peer of this backend is a widget.
void ApplyBounds(QWidget& widget, const TRect& bounds);

class QtControlPeer {
public:
    virtual ~QtControlPeer() = default;
    virtual QWidget* Widget() const = 0;
};

QWidget* WidgetOf(const backend::FormPeer& form);
QWidget* WidgetOf(const backend::ControlPeer& control);

// Common handling of the properties every control has, and the one place that keeps the program's own
// changes from coming back as the user's: Qt emits the same signals for setCurrentIndex or clear as for a
// click, so a setter that may make the widget emit one holds a ProgramChange while it works, and every
// signal is passed on to the control through ConnectUserAction, which drops what is emitted meanwhile.
template <typename Base, typename W>
class ControlPeerOf : public Base, public QtControlPeer, protected backend::ProgramChanges {
public:
    explicit ControlPeerOf(W* widget) : widget_(widget) {}
    ~ControlPeerOf() override { delete widget_; }

    QWidget* Widget() const override { return widget_; }
    void SetBounds(const TRect& bounds) override { ApplyBounds(*widget_, bounds); }
    void SetVisible(bool visible) override { widget_->setVisible(visible); }
    void SetAccessibleName(std::u16string_view name) override { widget_->setAccessibleName(ToQString(name)); }

protected:
    // `slot` gets the signal's arguments, unless the program's own change emitted it.
    template <typename Sender, typename Signal, typename Slot>
    void ConnectUserAction(Sender* sender, Signal signal, Slot slot) {
        QObject::connect(sender, signal, widget_,
                         [this, slot](auto... arguments) { ReportUserAction([&] { slot(arguments...); }); });
    }

    W* widget_;  // its parent is the form's widget, but the peer deletes it first
};

// Puts the font and its colour on a widget; `textRole` is where the widget takes its text colour from.
void ApplyFont(QWidget& widget, const TFont& font, QPalette::ColorRole textRole);

// The toolkit's box, shown whatever the platform, and `dismissed` called once the user has answered it.
void ExecMessageBox(const MessageBoxRequest& request, const std::function<void()>& dismissed);

}  // namespace platform::qt
