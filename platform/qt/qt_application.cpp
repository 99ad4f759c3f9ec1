#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QMessageBox>
#include <QResource>

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>

#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/qt/qt_support.h"
#include "platform/runtime/exceptions.h"

namespace platform::qt {
namespace {

// The Tahoma of fonts-wine lies outside fontconfig's search path; registering it for this process
// alone changes no system file. Without it the toolkit falls back to a default sans font.
void RegisterFonts() {
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
        const QString path = QStringLiteral(PLATFORM_WINE_FONT_DIR "/") + QLatin1String(file);
        if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
    }
}

// Qt and Xlib put the window titles into the locale's 8-bit encoding too, for the clients that read WM_NAME:
// in the POSIX locale that is ASCII, and the Cyrillic titles would be lost. The program's texts are Unicode
// whatever the locale, so only the character type changes, and only when it is not UTF-8 already.
void UseUnicodeCharacterType() {
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

bool DisplayAvailable() {
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// The first OK button's icon, kept for every later box; its pixmaps go before the application object.
QIcon OkButtonIcon(const QIcon& first) {
    static QIcon* kept = nullptr;
    if (kept == nullptr) {
        kept = new QIcon(first);
        qAddPostRoutine([] {
            delete kept;
            kept = nullptr;
        });
    }
    return *kept;
}

class QtApplicationPeer final : public backend::ApplicationPeer {
public:
    explicit QtApplicationPeer(char* program) : argv_{program, nullptr}, app_(argc_, argv_) {
        // The main form decides when the program ends, not the last visible window.
        UseUnicodeCharacterType();  // after the toolkit has taken the locale from the environment
        QApplication::setQuitOnLastWindowClosed(false);
        RegisterFonts();
    }

    std::u16string ExecutablePath() const override { return FromQString(QCoreApplication::applicationFilePath()); }
    std::u16string_view PathSeparators() const override { return u"/"; }

    void SetIcon(std::u16string_view resourceName) override {
        if (const QIcon icon = ResourceIcon(resourceName); !icon.isNull()) QApplication::setWindowIcon(icon);
    }

    void SetDesktopFileName(std::u16string_view name) override { QGuiApplication::setDesktopFileName(ToQString(name)); }

    void Run() override { QApplication::exec(); }
    void Quit() override { QApplication::quit(); }

private:
    // The program takes no command-line arguments: the toolkit sees the program's name alone.
    int argc_ = 1;
    char* argv_[2];
    QApplication app_;
};

}  // namespace

void ExecMessageBox(const MessageBoxRequest& request, const std::function<void()>& dismissed) {
    QMessageBox box(request.Type == TMsgDlgType::mtError ? QMessageBox::Critical : QMessageBox::Information,
                    ToQString(request.Caption), ToQString(request.Text), QMessageBox::Ok,
                    request.Owner != nullptr ? WidgetOf(request.Owner->Peer()) : nullptr);
    box.setTextFormat(Qt::PlainText);
    // The style gives every new OK button an icon of its own, and the pixmap cache keeps what was painted
    // with it, keyed by the icon, up to the cache's limit of 10 MiB: the program grew by some 1.8 KiB with
    // each error box. Every box's button shows the first one's icon instead, the same picture.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok); ok != nullptr && !ok->icon().isNull()) {
        ok->setIcon(OkButtonIcon(ok->icon()));
    }
    box.exec();
    dismissed();
}

}  // namespace platform::qt

namespace platform::backend {

std::unique_ptr<ApplicationPeer> CreateApplicationPeer(int argc, char** argv) {
    // Qt itself would abort the process.
    if (!qt::DisplayAvailable()) {
        throw ENoDisplay(u"no display to show the windows on (DISPLAY and WAYLAND_DISPLAY are not set).");
    }
    if (argc > 0 && argv[0] != nullptr) return std::make_unique<qt::QtApplicationPeer>(argv[0]);
    // Qt names the program (the windows' class among others) after the first argument; started without
    // one, the program goes by its executable's file name.
    static std::string executableName = [] {
        std::error_code error;
        return std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
    }();
    return std::make_unique<qt::QtApplicationPeer>(executableName.data());
}

std::u16string LowerCase(std::u16string_view text) { return qt::FromQString(qt::ToQString(text).toLower()); }

void ShowNativeMessageBox(const MessageBoxRequest& request, std::function<void()> dismissed) {
    // Qt's platforms without a screen anyone sees: a box there would wait for an answer that never comes.
    // Written out, it counts as answered.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        const QByteArray line = (qt::ToQString(request.Caption) + QLatin1String(": ") + qt::ToQString(request.Text) +
                                 QLatin1Char('\n')).toUtf8();
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        std::fflush(stderr);
        dismissed();
        return;
    }
    qt::ExecMessageBox(request, dismissed);
}

std::span<const std::uint8_t> LoadResource(std::u16string_view name) {
    // Resources may be stored compressed; each is unpacked once and kept for the process's life.
    static std::map<std::u16string, QByteArray, std::less<>> unpacked;
    auto found = unpacked.find(name);
    if (found == unpacked.end()) {
        const QResource resource(QStringLiteral(":/") + qt::ToQString(name));
        if (!resource.isValid()) throw EResNotFound(u"Resource " + std::u16string(name) + u" not found");
        found = unpacked.emplace(std::u16string(name), resource.uncompressedData()).first;
    }
    const QByteArray& bytes = found->second;
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

}  // namespace platform::backend
