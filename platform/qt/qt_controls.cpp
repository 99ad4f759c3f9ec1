#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QTextOption>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/forms/button.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"
#include "platform/qt/qt_support.h"

namespace platform::qt {
namespace {

class LabelWidget final : public QLabel {
public:
    LabelWidget(TLabel& label, QWidget* parent) : QLabel(parent), label_(label) {
        setTextFormat(Qt::PlainText);  // a caption is text, never markup
    }

    TLabel& Label() const { return label_; }
    bool ActsAsButton() const { return actsAsButton_; }
    void SetActsAsButton(bool actsAsButton) { actsAsButton_ = actsAsButton; }

    // Read from the font's tables once for each font, not at every paint.
    LineMetrics Line() {
        if (!lineKnown_) {
            line_ = WindowsLineMetrics(font());
            lineKnown_ = true;
        }
        return line_;
    }

protected:
    // The text is laid out as Windows lays out a label's: lines one Windows line of the font apart, each
    // baseline at the Windows ascent below its line's top (QLabel's own lines, by the typographic metrics,
    // stood 6 px closer and higher for Tahoma 27), word-wrapped when asked, from the top, each line aligned,
    // clipped at the edges.
    void paintEvent(QPaintEvent*) override {
        if (text().isEmpty()) return;
        const LineMetrics line = Line();
        QTextOption option;
        option.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
        QTextLayout layout(text(), font());
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine textLine = layout.createLine(); textLine.isValid(); textLine = layout.createLine()) {
            textLine.setLineWidth(width());
            ++lines;
        }
        layout.endLayout();
        const bool centred = (alignment() & Qt::AlignHCenter) != 0;
        for (int i = 0; i < lines; ++i) {
            QTextLine textLine = layout.lineAt(i);
            const double natural = textLine.naturalTextWidth();
            const double left = centred ? (width() - natural) / 2 : 0;
            textLine.setPosition(QPointF(left, i * line.Height + line.Ascent - textLine.ascent()));
        }
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setClipRect(rect());
        layout.draw(&painter, QPointF(0, 0));
    }

    // A click is a press and a release of the left button over the label.
    void mousePressEvent(QMouseEvent* event) override {
        pressed_ = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        pressed_ = false;
        event->accept();
        if (click) label_.Click();
    }

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange) lineKnown_ = false;
        QLabel::changeEvent(event);
    }

private:
    TLabel& label_;
    bool actsAsButton_ = false;
    bool pressed_ = false;
    LineMetrics line_;
    bool lineKnown_ = false;
};

// A label presents itself as a button, which assistive technology can press, or as text, as the label says.
// Asked at each query: the toolkit keeps the interface it made, and the label may say otherwise later.
class LabelAccessible final : public QAccessibleWidget {
public:
    explicit LabelAccessible(LabelWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QAccessible::Role role() const override { return Clickable() ? QAccessible::Button : QAccessible::StaticText; }
    QString text(QAccessible::Text t) const override {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty()) return Widget().text();
        return own;
    }
    QStringList actionNames() const override { return Clickable() ? QStringList{pressAction()} : QStringList{}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && Clickable()) Widget().Label().Click();
    }

private:
    LabelWidget& Widget() const { return *static_cast<LabelWidget*>(widget()); }
    bool Clickable() const { return Widget().ActsAsButton(); }
};

QAccessibleInterface* LabelAccessibleFactory(const QString&, QObject* object) {
    auto* label = dynamic_cast<LabelWidget*>(object);
    return label != nullptr ? new LabelAccessible(label) : nullptr;
}

class QtLabelPeer final : public ControlPeerOf<backend::LabelPeer, LabelWidget> {
public:
    QtLabelPeer(TLabel& label, QWidget* parent) : ControlPeerOf(new LabelWidget(label, parent)) {
        static const bool factoryInstalled = (QAccessible::installFactory(LabelAccessibleFactory), true);
        static_cast<void>(factoryInstalled);
    }

    void SetFont(const TFont& font) override { ApplyFont(*widget_, font, QPalette::WindowText); }
    void SetCaption(std::u16string_view caption) override { widget_->setText(ToQString(caption)); }
    void SetActsAsButton(bool actsAsButton) override { widget_->SetActsAsButton(actsAsButton); }

    void SetTextFormat(TAlignment alignment, bool wordWrap) override {
        widget_->setAlignment(Qt::AlignTop | (alignment == TAlignment::taCenter ? Qt::AlignHCenter : Qt::AlignLeft));
        widget_->setWordWrap(wordWrap);
    }

    // The text's advance in Qt's metrics, and the line's height as Windows measures it.
    TPoint TextExtent() const override {
        const QSize size = QFontMetrics(widget_->font()).size(Qt::TextSingleLine, widget_->text());
        return {size.width(), widget_->Line().Height};
    }
};

class ButtonWidget final : public QPushButton {
public:
    explicit ButtonWidget(QWidget* parent) : QPushButton(parent) {
        setAutoDefault(false);
        setDefault(false);
    }

protected:
    // Qt leaves Return and the keypad's Enter to default buttons; a focused button takes them as a click.
    // Space stays Qt's own: pressed on the key going down, clicked on its release.
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

class QtButtonPeer final : public ControlPeerOf<backend::ButtonPeer, ButtonWidget> {
public:
    QtButtonPeer(TButton& button, QWidget* parent) : ControlPeerOf(new ButtonWidget(parent)) {
        ConnectUserAction(widget_, &QPushButton::clicked, [&button](bool) { button.Click(); });
    }

    void SetFont(const TFont& font) override { ApplyFont(*widget_, font, QPalette::ButtonText); }
    void SetCaption(std::u16string_view caption) override { widget_->setText(ToQString(caption)); }
};

// Paints the picture at its natural size from the top-left corner; the rest stays the form's colour.
class ImageWidget final : public QWidget {
public:
    explicit ImageWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent, false); }

    // The bitmap's layout is Qt's RGB32; the image takes the decoded pixels over instead of copying them.
    void SetPicture(Bitmap32 picture) {
        auto* pixels = new std::vector<std::uint32_t>(std::move(picture.Pixels));
        image_ = QImage(
            reinterpret_cast<uchar*>(pixels->data()), picture.Width, picture.Height,
            static_cast<qsizetype>(picture.Width) * 4, QImage::Format_RGB32,
            [](void* owned) { delete static_cast<std::vector<std::uint32_t>*>(owned); }, pixels);
        if (image_.isNull()) delete pixels;  // no image was made, so nothing will free them
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (image_.isNull()) return;
        QPainter painter(this);
        // Scaled with the screen, smoothed; at a scale of 1 drawn pixel for pixel all the same.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(0, 0, image_);
    }

private:
    QImage image_;
};

class QtImagePeer final : public ControlPeerOf<backend::ImagePeer, ImageWidget> {
public:
    // Beneath the other controls whatever the order of creation, like anything painted on the form itself.
    explicit QtImagePeer(QWidget* parent) : ControlPeerOf(new ImageWidget(parent)) { widget_->lower(); }

    void SetFont(const TFont&) override {}
    void SetPicture(Bitmap32 picture) override { widget_->SetPicture(std::move(picture)); }
};

}  // namespace
}  // namespace platform::qt

namespace platform::backend {

std::unique_ptr<LabelPeer> CreateLabelPeer(TLabel& label, FormPeer& parent) {
    return std::make_unique<qt::QtLabelPeer>(label, qt::WidgetOf(parent));
}

std::unique_ptr<ButtonPeer> CreateButtonPeer(TButton& button, FormPeer& parent) {
    return std::make_unique<qt::QtButtonPeer>(button, qt::WidgetOf(parent));
}

std::unique_ptr<ImagePeer> CreateImagePeer(TImage&, FormPeer& parent) {
    return std::make_unique<qt::QtImagePeer>(qt::WidgetOf(parent));
}

}  // namespace platform::backend
