// firstframe: times, from outside, how fast an X11 program shows its main window and answers input.
//
//   firstframe [--name CAPTION] [--timeout SECONDS] [--key X,Y,KEYSYM[,KEYSYM...]]
//              [--click X,Y --result-name CAPTION] [--verbose] -- command args...
//
// Start-up: from the child's exec to the first frame of its newly mapped top-level (the one captioned
// CAPTION, or else the first one carrying the child's _NET_WM_PID), with the child's peak resident
// memory (VmHWM) read at that moment.
// --key: clicks at (X,Y) of the main window's client area to focus a picker, selects its text with
// Ctrl+A, then presses KEYSYM (an X keysym name such as "1" or "Cyrillic_em"), and times the press to
// the first damage of the main window (key_ms) and to the end of that burst of damage (key_done_ms).
// Further keysyms after a comma are typed afterwards, untimed (to leave a whole item in the field).
// --click: clicks at (X,Y) of the main window and times the click to the first frame of a window
// captioned CAPTION mapped after it. --key runs before --click, so a selected item can be in place.
// Prints one line: startup_ms=... hwm_kib=... [key_ms=... key_done_ms=...] [click_ms=...]
//
// Why the first DamageNotify after the map is the first frame: the DAMAGE extension reports every
// change the server makes to a drawable's pixels. Qt's xcb windows have no background (back pixmap
// None), so mapping one makes the server paint nothing into it; the first damage is therefore the
// client's own first drawing, the flush (ShmPutImage/PutImage) of its backing store after the first
// complete paint of the window. A window manager's frame is a separate window and does not count.
// The Damage object is created as soon as a top-level is created, before it can be mapped, so the
// first frame cannot slip by between the MapNotify and the request. The program under test needs no
// switch of its own; the same measurement applies to any X client with that kind of window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Thrown, so that unwinding stops the child.
[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

struct Point {
    int x = 0;
    int y = 0;
};

struct Options {
    std::optional<std::string> name;
    double timeoutMs = 20000;
    std::optional<Point> keyAt;
    std::vector<std::string> keysyms;
    std::optional<Point> clickAt;
    std::string resultName;
    bool verbose = false;
    std::vector<char*> command;
};

Point ParsePoint(const std::string& text, std::string* rest) {
    Point p;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%d,%d%n", &p.x, &p.y, &consumed) != 2) Fail("expected X,Y in '" + text + "'");
    const std::string tail = text.substr(static_cast<std::size_t>(consumed));
    if (rest != nullptr) {
        if (tail.size() < 2 || tail[0] != ',') Fail("expected X,Y,KEYSYM in '" + text + "'");
        *rest = tail.substr(1);
    } else if (!tail.empty()) {
        Fail("expected X,Y in '" + text + "'");
    }
    return p;
}

Options ParseOptions(int argc, char* argv[]) {
    Options options;
    int i = 1;
    auto value = [&](const char* option) -> std::string {
        if (i + 1 >= argc) Fail(std::string(option) + " needs a value");
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--name") options.name = value("--name");
        else if (arg == "--timeout") options.timeoutMs = std::atof(value("--timeout").c_str()) * 1e3;
        else if (arg == "--key") {
            std::string keys;
            options.keyAt = ParsePoint(value("--key"), &keys);
            for (std::size_t from = 0; from <= keys.size();) {
                const std::size_t comma = std::min(keys.find(',', from), keys.size());
                if (comma == from) Fail("empty keysym in --key");
                options.keysyms.push_back(keys.substr(from, comma - from));
                from = comma + 1;
            }
        }
        else if (arg == "--click") options.clickAt = ParsePoint(value("--click"), nullptr);
        else if (arg == "--result-name") options.resultName = value("--result-name");
        else if (arg == "--verbose") options.verbose = true;
        else Fail("unknown option " + arg);
    }
    for (; i < argc; ++i) options.command.push_back(argv[i]);
    if (options.command.empty()) Fail("usage: firstframe [options] -- command args...");
    if (options.clickAt && options.resultName.empty()) Fail("--click needs --result-name");
    if (options.timeoutMs <= 0) Fail("--timeout must be positive");
    options.command.push_back(nullptr);
    return options;
}

// Windows come and go under us (a toolkit's helper windows, a manager's frames): requests that race
// with a destroy fail harmlessly, so errors are counted, not fatal.
int XErrors = 0;
int IgnoreXError(Display*, XErrorEvent*) {
    ++XErrors;
    return 0;
}

struct Tracked {
    Damage damage = 0;
    bool mapped = false;
    double mapTime = -1;
    double firstDamage = -1;  // since the last map
    double lastDamage = -1;
    std::string name;
    long pid = -1;
};

class Session {
public:
    Session(Display* display, const Options& options) : display_(display), options_(options) {
        root_ = DefaultRootWindow(display_);
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error)) Fail("the X server has no DAMAGE extension");
        int major = 0;
        int minor = 0;
        int event = 0;
        if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) Fail("the X server has no XTEST extension");
        netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
        netWmPid_ = XInternAtom(display_, "_NET_WM_PID", False);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        XSync(display_, False);
    }

    void Start() {
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0) Fail("pipe failed");
        pid_ = fork();
        if (pid_ < 0) Fail("fork failed");
        if (pid_ == 0) {
            close(pipeFds[0]);
            const double t0 = NowMs();
            if (write(pipeFds[1], &t0, sizeof t0) != static_cast<ssize_t>(sizeof t0)) _exit(127);
            execvp(options_.command[0], options_.command.data());
            const int failure = errno;
            if (write(pipeFds[1], &failure, sizeof failure) < 0) _exit(127);
            _exit(127);
        }
        close(pipeFds[1]);
        if (read(pipeFds[0], &execTime_, sizeof execTime_) != static_cast<ssize_t>(sizeof execTime_))
            Fail("the child did not start");
        int failure = 0;
        if (read(pipeFds[0], &failure, sizeof failure) > 0)
            Fail(std::string("cannot run ") + options_.command[0] + ": " + std::strerror(failure));
        close(pipeFds[0]);
        deadline_ = NowMs() + options_.timeoutMs;
    }

    // Start-up: exec to the first frame of the main window, and the peak RSS at that moment.
    void MeasureStartup() {
        Window found = 0;
        Pump("the main window's first frame", [&] {
            for (auto& [window, t] : windows_) {
                if (t.mapped && t.firstDamage >= 0 && IsMain(t)) {
                    found = window;
                    return true;
                }
            }
            return false;
        });
        main_ = found;
        startupMs_ = windows_[main_].firstDamage - execTime_;
        hwmKib_ = PeakRssKib();
    }

    void MeasureKey() {
        const Point at = *options_.keyAt;
        MovePointer(at);
        Settle();
        Click();
        Settle();
        KeyCombo({XK_Control_L, XK_a});
        Settle();
        const KeyCode code = KeyCodeFor(options_.keysyms.front());
        Settle();
        // A focused field blinks its caret; press right after a blink, so the next damage is ours.
        const double waitFrom = NowMs();
        PumpUntil(waitFrom + 700, [&] { return windows_[main_].lastDamage > waitFrom; });
        PumpUntil(NowMs() + 10, [] { return false; });

        const double pressed = NowMs();
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
        Pump("the main window's damage after the key", [&] { return windows_[main_].lastDamage > pressed; });
        const double first = windows_[main_].lastDamage;
        // The burst ends when the window stays quiet; a caret blink comes only about 500 ms later.
        double last = first;
        while (true) {
            PumpUntil(NowMs() + 60, [&] { return windows_[main_].lastDamage > last; });
            if (windows_[main_].lastDamage <= last || windows_[main_].lastDamage - first > 400) break;
            last = windows_[main_].lastDamage;
        }
        keyMs_ = first - pressed;
        keyDoneMs_ = last - pressed;

        for (std::size_t i = 1; i < options_.keysyms.size(); ++i) {
            const KeyCode next = KeyCodeFor(options_.keysyms[i]);
            XTestFakeKeyEvent(display_, next, True, CurrentTime);
            XTestFakeKeyEvent(display_, next, False, CurrentTime);
            XFlush(display_);
            Settle();
        }
    }

    void MeasureClick() {
        MovePointer(*options_.clickAt);
        Settle();
        const double clicked = NowMs();
        Click();
        Pump("the result window's first frame", [&] {
            for (auto& [window, t] : windows_) {
                if (t.mapped && t.mapTime > clicked && t.firstDamage >= 0 && t.name == options_.resultName) {
                    clickMs_ = t.firstDamage - clicked;
                    return true;
                }
            }
            return false;
        });
    }

    void Report() const {
        std::printf("startup_ms=%.2f hwm_kib=%ld", startupMs_, hwmKib_);
        if (keyMs_) std::printf(" key_ms=%.2f key_done_ms=%.2f", *keyMs_, *keyDoneMs_);
        if (clickMs_) std::printf(" click_ms=%.2f", *clickMs_);
        std::printf("\n");
        std::fflush(stdout);
    }

    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            usleep(10000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    ~Session() { Stop(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    bool IsMain(const Tracked& t) const { return options_.name ? t.name == *options_.name : t.pid == pid_; }

    long PeakRssKib() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
        }
        return -1;
    }

    void Pump(const char* what, const std::function<bool()>& done) {
        if (!PumpUntil(deadline_, done)) Fail(std::string("timed out waiting for ") + what);
    }

    // Handles X events until `done` holds or `until` passes; false on time-out.
    bool PumpUntil(double until, const std::function<bool()>& done) {
        const int fd = ConnectionNumber(display_);
        while (true) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                Handle(event, NowMs());
            }
            if (done()) return true;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                Fail("the program ended before the measurement was complete");
            }
            const double now = NowMs();
            if (now >= until) return false;
            pollfd p{fd, POLLIN, 0};
            const double wait = std::min(until - now, 50.0);
            poll(&p, 1, static_cast<int>(wait) + 1);
        }
    }

    void Handle(const XEvent& event, double now) {
        if (event.type == damageEvent_ + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            XDamageSubtract(display_, damage.damage, None, None);
            auto it = windows_.find(damage.drawable);
            if (it == windows_.end() || !it->second.mapped) return;
            if (it->second.firstDamage < 0) it->second.firstDamage = now;
            it->second.lastDamage = now;
            if (options_.verbose)
                std::fprintf(stderr, "%9.2f damage 0x%lx %dx%d+%d+%d\n", now - execTime_, damage.drawable,
                             damage.area.width, damage.area.height, damage.area.x, damage.area.y);
            return;
        }
        switch (event.type) {
        case CreateNotify:
            if (event.xcreatewindow.parent == root_) Track(event.xcreatewindow.window, now);
            break;
        case MapNotify:
            if (auto it = windows_.find(event.xmap.window); it != windows_.end() && !it->second.mapped) {
                it->second.mapped = true;
                it->second.mapTime = now;
                it->second.firstDamage = -1;
                Log(now, "map", event.xmap.window);
            }
            break;
        case UnmapNotify:
            if (auto it = windows_.find(event.xunmap.window); it != windows_.end()) it->second.mapped = false;
            break;
        case ReparentNotify:
            // A manager's frame takes the window; its own StructureNotify selection keeps us informed.
            Log(now, "reparent", event.xreparent.window);
            break;
        case PropertyNotify:
            if (auto it = windows_.find(event.xproperty.window); it != windows_.end()) {
                if (event.xproperty.atom == XA_WM_NAME || event.xproperty.atom == netWmName_) {
                    it->second.name = Name(event.xproperty.window);
                } else if (event.xproperty.atom == netWmPid_) {
                    it->second.pid = Pid(event.xproperty.window);
                }
            }
            break;
        case DestroyNotify:
            windows_.erase(event.xdestroywindow.window);
            break;
        default:
            break;
        }
    }

    void Track(Window window, double now) {
        if (windows_.count(window) != 0) return;
        XSelectInput(display_, window, StructureNotifyMask | PropertyChangeMask);
        Tracked t;
        t.damage = XDamageCreate(display_, window, XDamageReportNonEmpty);
        t.name = Name(window);
        t.pid = Pid(window);
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, window, &attributes) && attributes.map_state != IsUnmapped) {
            t.mapped = true;
            t.mapTime = now;
        }
        windows_[window] = t;
        Log(now, "create", window);
    }

    std::optional<std::string> Property(Window window, Atom property) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, property, 0, 4096, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) != Success ||
            data == nullptr) {
            return std::nullopt;
        }
        std::string value;
        if (format == 8) value.assign(reinterpret_cast<char*>(data), count);
        else if (format == 32 && count > 0) value = std::to_string(*reinterpret_cast<long*>(data));
        XFree(data);
        if (type == None) return std::nullopt;
        return value;
    }

    std::string Name(Window window) {
        if (auto name = Property(window, netWmName_)) return *name;
        return Property(window, XA_WM_NAME).value_or("");
    }

    long Pid(Window window) {
        const auto pid = Property(window, netWmPid_);
        return pid && !pid->empty() ? std::atol(pid->c_str()) : -1;
    }

    void Log(double now, const char* what, Window window) {
        if (options_.verbose) {
            const auto it = windows_.find(window);
            std::fprintf(stderr, "%9.2f %s 0x%lx '%s'\n", now - execTime_, what, window,
                         it == windows_.end() ? "" : it->second.name.c_str());
        }
    }

    // Waits until the main window has been quiet for a while (a hover or focus repaint done).
    void Settle() {
        const double start = NowMs();
        double since = start;
        while (NowMs() - start < 2000) {
            const double last = windows_[main_].lastDamage;
            PumpUntil(since + 150, [&] { return windows_[main_].lastDamage > last; });
            if (windows_[main_].lastDamage <= last) return;
            since = NowMs();
        }
    }

    void MovePointer(Point at) {
        int x = 0;
        int y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display_, main_, root_, at.x, at.y, &x, &y, &child))
            Fail("the main window is not on the root window's screen");
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XFlush(display_);
    }

    void Click() {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }

    void KeyCombo(const std::vector<KeySym>& keys) {
        for (const KeySym key : keys) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
        XFlush(display_);
    }

    // The keycode of a keysym; one missing from the keyboard map (Cyrillic on a US map) is bound
    // to a spare keycode first, as the toolkit must learn the new map before the measured press.
    KeyCode KeyCodeFor(const std::string& name) {
        const KeySym sym = XStringToKeysym(name.c_str());
        if (sym == NoSymbol) Fail("unknown keysym " + name);
        if (const KeyCode code = XKeysymToKeycode(display_, sym); code != 0) return code;
        int low = 0;
        int high = 0;
        XDisplayKeycodes(display_, &low, &high);
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(low), high - low + 1, &perCode);
        int spare = 0;
        for (int code = high; code >= low && spare == 0; --code) {
            bool empty = true;
            for (int k = 0; k < perCode; ++k) empty = empty && map[(code - low) * perCode + k] == NoSymbol;
            if (empty) spare = code;
        }
        XFree(map);
        if (spare == 0) Fail("no spare keycode for " + name);
        KeySym syms[2] = {sym, sym};
        XChangeKeyboardMapping(display_, spare, 2, syms, 1);
        XSync(display_, False);
        PumpUntil(NowMs() + 200, [] { return false; });
        return static_cast<KeyCode>(spare);
    }

    Display* display_;
    const Options& options_;
    Window root_ = 0;
    int damageEvent_ = 0;
    Atom netWmName_ = None;
    Atom netWmPid_ = None;
    pid_t pid_ = -1;
    double execTime_ = 0;
    double deadline_ = 0;
    std::map<Window, Tracked> windows_;
    Window main_ = 0;
    double startupMs_ = 0;
    long hwmKib_ = -1;
    std::optional<double> keyMs_;
    std::optional<double> keyDoneMs_;
    std::optional<double> clickMs_;
};

}  // namespace

int main(int argc, char* argv[]) {
    try {
        const Options options = ParseOptions(argc, argv);
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) Fail("cannot open the display (DISPLAY not set?)");
        fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
        XSetErrorHandler(IgnoreXError);
        {
            Session session(display, options);
            session.Start();
            session.MeasureStartup();
            if (options.keyAt) session.MeasureKey();
            if (options.clickAt) session.MeasureClick();
            session.Report();
        }
        XCloseDisplay(display);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "firstframe: %s\n", error.what());
        return 2;
    }
}
