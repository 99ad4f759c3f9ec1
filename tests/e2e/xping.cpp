// xping: asks an X11 window whether its program still answers, the way a window manager does.
//
//   xping [--timeout-ms N]      (default 1000)
//
// Reads one window id a line from standard input (decimal or 0x hex) and sends that window a
// _NET_WM_PING. The toolkit answers it from the program's event loop, so the answer comes only while the
// program dispatches events: a busy or deadlocked program lets it wait. For each line it prints one:
//   ok MILLISECONDS        the answer came back after that long
//   timeout                no answer within the timeout
//   unsupported            the window does not take part in _NET_WM_PING (or does not exist)
// A line "pointer" instead waits until no one holds the pointer: a window manager that grabs a click to focus
// the window under it replays the click to the program only then, and keys sent in the meantime overtake it.
// It prints "ok" once the pointer is free, "timeout" when it stays grabbed.
// It keeps its connection, so a probe costs one round trip and no process start.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

bool TakesPing(Display* display, Window window, Atom ping) {
    Atom* protocols = nullptr;
    int count = 0;
    if (XGetWMProtocols(display, window, &protocols, &count) == 0) return false;
    bool found = false;
    for (int i = 0; i < count; ++i) found = found || protocols[i] == ping;
    XFree(protocols);
    return found;
}

// A window that has gone must not end the probe with Xlib's default handler.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    long timeoutMs = 1000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--timeout-ms") == 0 && i + 1 < argc) {
            timeoutMs = std::strtol(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: xping [--timeout-ms N] < window ids\n");
            return 2;
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xping: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // Toolkits send the answer to the root window for StructureNotify | SubstructureRedirect (Qt) or
    // SubstructureNotify | SubstructureRedirect (as EWMH has it); only the window manager may select
    // SubstructureRedirect, any client the others.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    XSync(display, False);

    unsigned long serial = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "pointer") {
            const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
            bool free = false;
            while (!free && Clock::now() < deadline) {
                free = XGrabPointer(display, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
                       GrabSuccess;
                if (free) {
                    XUngrabPointer(display, CurrentTime);
                    XSync(display, False);
                } else {
                    poll(nullptr, 0, 5);
                }
            }
            std::printf(free ? "ok\n" : "timeout\n");
            std::fflush(stdout);
            continue;
        }
        const Window window = std::strtoul(line.c_str(), nullptr, 0);
        if (window == 0 || !TakesPing(display, window, ping)) {
            std::printf("unsupported\n");
            std::fflush(stdout);
            continue;
        }
        // The timestamp field tells this probe's answer from the window manager's own pings.
        const long stamp = static_cast<long>(++serial);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping);
        event.xclient.data.l[1] = stamp;
        event.xclient.data.l[2] = static_cast<long>(window);
        const auto sent = Clock::now();
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);

        const auto deadline = sent + std::chrono::milliseconds(timeoutMs);
        bool answered = false;
        while (!answered) {
            while (!answered && XPending(display) > 0) {
                XEvent reply;
                XNextEvent(display, &reply);
                answered = reply.type == ClientMessage && reply.xclient.window == root &&
                           reply.xclient.message_type == protocols &&
                           static_cast<Atom>(reply.xclient.data.l[0]) == ping && reply.xclient.data.l[1] == stamp &&
                           static_cast<Window>(reply.xclient.data.l[2]) == window;
            }
            if (answered) break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) break;
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left));
        }
        if (answered) {
            std::printf("ok %.2f\n", std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        } else {
            std::printf("timeout\n");
        }
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
