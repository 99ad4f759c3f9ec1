// The yardstick for start-up and click-to-window figures: the birth-date window's content built
// directly on Qt 6 Widgets, with no form layer and no handlers. The button only shows a second
// window, so that a click has a window to wait for.
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "numerology/messages.h"

namespace {

// Sizes are in pixels, not points, so text keeps its proportion to the fixed pixel geometry
// whatever the screen's DPI.
QFont Tahoma(int pixelSize, bool bold = false) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Edits a copy of the widget's own palette, so the other roles keep their colours; WindowText is
// the role a QLabel draws its text with.
void SetTextColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    widget.setPalette(palette);
}

// Missing picture: a black one of the same size keeps the window's paint work comparable.
QImage BackgroundPicture() {
    QImage picture(QStringLiteral(":/bench/background.jpg"));
    if (picture.isNull()) {
        // A QImage built from a size has undefined pixels, hence the fill.
        picture = QImage(701, 521, QImage::Format_RGB32);
        picture.fill(Qt::black);
    }
    return picture;
}

// The parent owns the picker, so callers may drop the returned pointer. All pickers share one row:
// top 72, height 37.
QComboBox* Picker(QWidget* parent, int left, int width, const QStringList& items, const QString& initialText) {
    auto* picker = new QComboBox(parent);
    picker->setEditable(true);
    // Enter in the edit field must not add the typed text to the list.
    picker->setInsertPolicy(QComboBox::NoInsert);
    picker->setFont(Tahoma(24));
    picker->addItems(items);
    // Adding items to an empty combo box selects the first one. Index -1 undoes that but also
    // clears the edit field, so the initial text has to be set afterwards.
    picker->setCurrentIndex(-1);
    picker->setEditText(initialText);
    picker->setGeometry(left, 72, width, 37);
    return picker;
}

// Both ends are included: 1 to 31 gives 31 items, 1900 to 2050 gives 151. A first above last gives
// an empty list.
QStringList Numbers(int first, int last) {
    QStringList items;
    for (int n = first; n <= last; ++n) items << QString::number(n);
    return items;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The font database needs the application object, and the fonts must be registered before the
    // first widget asks for Tahoma.
    QFontDatabase::addApplicationFont(QStringLiteral(BENCH_FONT_DIR "/tahoma.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(BENCH_FONT_DIR "/tahomabd.ttf"));

    QWidget main;
    main.setWindowTitle(QStringLiteral("Магическое число"));
    main.setFont(Tahoma(21));
    main.setFixedSize(700, 520);

    // Created first, so the siblings made later stack above it. Of a 701 x 521 picture, the
    // top-left alignment cuts off the last column and row.
    auto* image = new QLabel(&main);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setPixmap(QPixmap::fromImage(BackgroundPicture()));
    image->setGeometry(0, 0, 700, 520);

    auto* prompt = new QLabel(QStringLiteral("Введите дату своего рождения"), &main);
    prompt->setFont(Tahoma(27));
    SetTextColor(*prompt, QColor(200, 200, 200));
    prompt->setGeometry(169, 16, 384, 33);

    Picker(&main, 104, 105, Numbers(1, 31), QStringLiteral("Дата"));
    Picker(&main, 288, 137,
           {QStringLiteral("Январь"), QStringLiteral("Февраль"), QStringLiteral("Март"), QStringLiteral("Апрель"),
            QStringLiteral("Май"), QStringLiteral("Июнь"), QStringLiteral("Июль"), QStringLiteral("Август"),
            QStringLiteral("Сентябрь"), QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"),
            QStringLiteral("Декабрь")},
           QStringLiteral("Месяц"));

    auto* button = new QPushButton(QStringLiteral("Узнайте ваше магическое число!"), &main);
    button->setFont(Tahoma(27));
    button->setGeometry(120, 128, 465, 41);

    // Created after the button, so by Qt's default tab order the focus goes day, month, button,
    // year.
    Picker(&main, 496, 129, Numbers(1900, 2050), QStringLiteral("Год"));

    auto* close = new QLabel(QStringLiteral("X"), &main);
    QFont closeFont(QStringLiteral("Comic Sans MS"));
    closeFont.setPixelSize(43);
    closeFont.setBold(true);
    close->setFont(closeFont);
    SetTextColor(*close, QColor(255, 0, 0));
    close->setGeometry(648, 440, 31, 60);

    // Created at start-up and hidden, like the program's result window.
    QWidget result(&main, Qt::Window);
    // With Qt::Window it is a top-level of its own although it has a parent. Declared after main,
    // it is destroyed first and leaves main's child list, so main never deletes this stack object.
    result.setWindowTitle(QStringLiteral("Form2"));
    result.setFont(Tahoma(11));
    result.resize(521, 395);
    result.setAutoFillBackground(true);
    QPalette teal = result.palette();
    teal.setColor(QPalette::Window, QColor(0, 128, 128));
    result.setPalette(teal);

    auto* message = new QLabel(&result);
    message->setFont(Tahoma(27));
    message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    message->setWordWrap(true);
    message->setGeometry(24, 24, 473, 298);
    const std::u16string text = numerology::MagicNumberMessage(8).value_or(u"");
    message->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));

    // Passing result as the context ends the connection when it is destroyed, so the captured
    // reference cannot outlive it.
    QObject::connect(button, &QPushButton::clicked, &result, [&result] {
        result.show();
        result.activateWindow();
    });

    main.show();
    return QApplication::exec();
}
