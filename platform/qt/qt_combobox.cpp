#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

#include "platform/forms/combobox.h"
#include "platform/qt/qt_support.h"

namespace platform::qt {
namespace {

// A one-line field takes no line break: a line copied with its break and pasted would otherwise keep it,
// unseen, and the field would name no item while it shows one. A browser's text input and a Win32 edit
// field take none either.
class NoLineBreaks final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        for (qsizetype i = input.size(); i-- > 0;) {
            if (input.at(i) != u'\n' && input.at(i) != u'\r') continue;
            input.remove(i, 1);
            if (i < pos) --pos;
        }
        return Acceptable;
    }
};

// Qt's own completer and insert-on-Enter are switched off: completion and the item that is
// selected are decided by TComboBox, the same on every backend.
class ComboWidget final : public QComboBox {
public:
    ComboWidget(TComboBox& comboBox, QWidget* parent) : QComboBox(parent), comboBox_(comboBox) {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
        setValidator(new NoLineBreaks(this));
        // Keys and input-method text reach either the field or the combo box, which hands them on to the
        // field without passing the field's filters: watch both.
        lineEdit()->installEventFilter(this);
        installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == lineEdit() || watched == this) {
            if (event->type() == QEvent::KeyPress) {
                const auto* key = static_cast<QKeyEvent*>(event);
                const QString text = key->text();
                const bool typing = !text.isEmpty() && text.at(0).isPrint() &&
                                    !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
                if (typing && comboBox_.CharacterTyped(TextBeforeSelection(), FromQString(text))) return true;
            } else if (event->type() == QEvent::InputMethod) {
                // A Russian layout through an input method delivers letters as commits, not key presses.
                const auto* input = static_cast<QInputMethodEvent*>(event);
                if (!input->commitString().isEmpty() && input->preeditString().isEmpty() &&
                    input->replacementLength() == 0 &&
                    comboBox_.CharacterTyped(TextBeforeSelection(), FromQString(input->commitString()))) {
                    return true;
                }
            }
        }
        return QComboBox::eventFilter(watched, event);
    }

private:
    std::u16string TextBeforeSelection() const {
        const QLineEdit* edit = lineEdit();
        const int end = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        return FromQString(edit->text().left(end));
    }

    TComboBox& comboBox_;
};

class QtComboBoxPeer final : public ControlPeerOf<backend::ComboBoxPeer, ComboWidget> {
public:
    QtComboBoxPeer(TComboBox& comboBox, QWidget* parent) : ControlPeerOf(new ComboWidget(comboBox, parent)) {
        ConnectUserAction(widget_->lineEdit(), &QLineEdit::textEdited,
                          [&comboBox](const QString& text) { comboBox.TextEdited(FromQString(text)); });
        ConnectUserAction(widget_, &QComboBox::currentIndexChanged,
                          [&comboBox](int index) { comboBox.SetItemIndex(index); });
    }
    ~QtComboBoxPeer() override { delete label_; }

    void SetFont(const TFont& font) override {
        ApplyFont(*widget_, font, QPalette::Text);
    }

    // What an on-screen keyboard (an input method's) reads to offer digits first.
    void SetNumericInput(bool numeric) override {
        widget_->lineEdit()->setInputMethodHints(numeric ? Qt::ImhPreferNumbers : Qt::ImhNone);
    }

    // Qt cuts a paste to what fits, and types nothing beyond it.
    void SetMaxLength(std::size_t length) override { widget_->lineEdit()->setMaxLength(static_cast<int>(length)); }

    void SetItems(std::span<const std::u16string> items) override {
        const ProgramChange change(*this);
        QStringList list;
        list.reserve(static_cast<qsizetype>(items.size()));
        for (const auto& item : items) list.append(ToQString(item));
        widget_->clear();
        widget_->addItems(list);
        // Filling an empty list makes its first item current; the field stays empty, as on every backend.
        widget_->setCurrentIndex(-1);
        widget_->lineEdit()->clear();
    }

    // On Linux Qt announces an editable list's text as its name and the list's own name through a label
    // that stands for it; a hidden label is that label, read by a screen reader and seen by no one.
    void SetAccessibleName(std::u16string_view name) override {
        widget_->setAccessibleName(ToQString(name));
        if (label_ == nullptr) {
            label_ = new QLabel(widget_->parentWidget());
            label_->setBuddy(widget_);
            label_->hide();
        }
        label_->setText(ToQString(name));
    }

    void SetDropDownCount(std::int32_t rows) override { widget_->setMaxVisibleItems(rows); }

    void SetState(std::int32_t itemIndex, std::u16string_view text) override {
        const ProgramChange change(*this);
        QLineEdit* edit = widget_->lineEdit();
        const QString wanted = ToQString(text);
        const bool sameText = edit->text() == wanted;
        // The highlighted part runs from its anchor to the caret, which may stand at either end.
        const int caret = edit->cursorPosition();
        int anchor = caret;
        if (edit->hasSelectedText()) {
            anchor = caret == edit->selectionStart() ? edit->selectionEnd() : edit->selectionStart();
        }
        widget_->setCurrentIndex(itemIndex);
        if (edit->text() != wanted) edit->setText(wanted);
        if (sameText) {
            edit->setSelection(anchor, caret - anchor);
        } else {
            edit->setCursorPosition(static_cast<int>(wanted.size()));
        }
    }

    void SetSelection(std::size_t start, std::size_t length) override {
        widget_->lineEdit()->setSelection(static_cast<int>(start), static_cast<int>(length));
    }

    std::u16string Text() const override { return FromQString(widget_->lineEdit()->text()); }
    std::size_t SelStart() const override {
        const QLineEdit* edit = widget_->lineEdit();
        return static_cast<std::size_t>(edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition());
    }
    std::size_t SelLength() const override {
        return static_cast<std::size_t>(widget_->lineEdit()->selectedText().size());
    }
    // The line as Windows measures it, from which the box's height follows (Qt's own size hint is lower). In
    // device-independent pixels, which Qt scales with the density.
    std::int32_t LineHeight() const override { return WindowsLineHeight(widget_->font()); }

private:
    QLabel* label_ = nullptr;
};

}  // namespace
}  // namespace platform::qt

namespace platform::backend {

std::unique_ptr<ComboBoxPeer> CreateComboBoxPeer(TComboBox& comboBox, FormPeer& parent) {
    return std::make_unique<qt::QtComboBoxPeer>(comboBox, qt::WidgetOf(parent));
}

}  // namespace platform::backend
