#include "platform/qt/qt_support.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPalette>
#include <QPixmap>
#include <QRawFont>
#include <QtEndian>

#include <cmath>

namespace platform::qt {

QColor ToQColor(TColor color) {
    if (!color.IsSystem()) return QColor(color.Red(), color.Green(), color.Blue());
    const QPalette palette = QApplication::palette();
    switch (color.Role()) {
        case SystemColor::BtnFace:
            return palette.color(QPalette::Button);
        case SystemColor::ScrollBar:
            // Qt has no scroll-bar colour of its own; the light shade of the button's bevel is the nearest.
            return palette.color(QPalette::Midlight);
        case SystemColor::WindowText:
            return palette.color(QPalette::WindowText);
    }
    return palette.color(QPalette::WindowText);
}

QFont ToQFont(const TFont& font) {
    QFont result(ToQString(font.Name));
    // A character height in pixels at 96 dpi is Qt's pixel size in device-independent pixels.
    result.setPixelSize(font.Height);
    result.setBold((font.Style & fsBold) != 0);
    return result;
}

LineMetrics WindowsLineMetrics(const QFont& font) {
    const QFontMetrics qtMetrics(font);
    const LineMetrics fallback{qtMetrics.ascent(), qtMetrics.height()};
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    constexpr qsizetype kWinAscent = 74, kWinDescent = 76, kUnitsPerEm = 18;
    if (os2.size() < kWinDescent + 2 || head.size() < kUnitsPerEm + 2) return fallback;
    const auto at = [](const QByteArray& table, qsizetype offset) {
        return static_cast<double>(qFromBigEndian<quint16>(table.constData() + offset));
    };
    const double unitsPerEm = at(head, kUnitsPerEm);
    if (unitsPerEm <= 0) return fallback;
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const int ascent = static_cast<int>(std::lround(at(os2, kWinAscent) * pixels / unitsPerEm));
    const int descent = static_cast<int>(std::lround(at(os2, kWinDescent) * pixels / unitsPerEm));
    return {ascent, ascent + descent};
}

QIcon ResourceIcon(std::u16string_view resourceName) {
    // Pixmaps must go before the application object: the cache is emptied as it is destroyed.
    static QHash<QString, QIcon>* cache = nullptr;
    if (cache == nullptr) {
        cache = new QHash<QString, QIcon>;
        qAddPostRoutine([] {
            delete cache;
            cache = nullptr;
        });
    }
    const QString path = QStringLiteral(":/") + ToQString(resourceName);
    if (const auto found = cache->constFind(path); found != cache->cend()) return *found;
    // Naming the format spares what QIcon(path) does for a name without a suffix: a MIME database
    // lookup and a probe of the image plugins in turn, which loaded the GIF one for nothing.
    QIcon icon;
    QImageReader reader(path, "ico");
    reader.setAutoDetectImageFormat(false);
    QImage image;
    while (reader.read(&image)) {
        icon.addPixmap(QPixmap::fromImage(image));
        if (!reader.jumpToNextImage()) break;
    }
    if (icon.isNull() && QFile::exists(path)) icon = QIcon(path);  // some other format: let Qt find out which
    cache->insert(path, icon);
    return icon;
}

QWidget* WidgetOf(const backend::ControlPeer& control) {
    return dynamic_cast<const QtControlPeer&>(control).Widget();
}

void ApplyFont(QWidget& widget, const TFont& font, QPalette::ColorRole textRole) {
    widget.setFont(ToQFont(font));
    QPalette palette = widget.palette();
    palette.setColor(textRole, ToQColor(font.Color));
    widget.setPalette(palette);
}

void ApplyBounds(QWidget& widget, const TRect& bounds) {
    widget.setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

}  // namespace platform::qt
