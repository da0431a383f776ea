// xdnd_drop WINDOW X Y FILE: drops FILE on the X window WINDOW at the point (X, Y) of that window,
// as a file manager does, through the drag-and-drop protocol of X (version 5): it owns the drop
// selection, enters the window offering "text/uri-list", moves to the point, waits until the
// window accepts, drops, hands the file's address to the window when it asks for it and waits
// until the window says it has finished. Ends with 0 when the window took the drop, 1 when it
// refused it or did not answer, 2 on a wrong call or no display.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

constexpr long kVersion = 5;
constexpr int kAnswerSeconds = 60; // a question box may stand between the drop and its end

struct Atoms {
    Atom aware, selection, enter, position, status, drop, finished, leave, copy, uriList;
    explicit Atoms(Display* display)
        : aware(XInternAtom(display, "XdndAware", False)),
          selection(XInternAtom(display, "XdndSelection", False)),
          enter(XInternAtom(display, "XdndEnter", False)),
          position(XInternAtom(display, "XdndPosition", False)),
          status(XInternAtom(display, "XdndStatus", False)),
          drop(XInternAtom(display, "XdndDrop", False)),
          finished(XInternAtom(display, "XdndFinished", False)),
          leave(XInternAtom(display, "XdndLeave", False)),
          copy(XInternAtom(display, "XdndActionCopy", False)),
          uriList(XInternAtom(display, "text/uri-list", False)) {}
};

// "file://" and the path with every byte outside the unreserved ones and "/" percent-encoded.
std::string FileAddress(const std::string& path) {
    std::string address = "file://";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr) {
            address += char(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            address += escaped;
        }
    }
    return address + "\r\n";
}

class DropSource {
public:
    DropSource(Display* display, Window target, std::string data)
        : m_display(display), m_atoms(display), m_target(target), m_data(std::move(data)),
          m_source(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)) {
        XSelectInput(display, m_source, PropertyChangeMask);
    }

    int Drop(int x, int y) {
        m_time = ServerTime();
        XSetSelectionOwner(m_display, m_atoms.selection, m_source, m_time);
        if (XGetSelectionOwner(m_display, m_atoms.selection) != m_source)
            return Fail("the drop selection could not be taken");
        const long version = std::min(kVersion, TargetVersion());
        if (version < 2)
            return Fail("the window takes no drops");
        Send(m_atoms.enter, {long(m_source), version << 24, long(m_atoms.uriList), 0, 0});
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, m_target, DefaultRootWindow(m_display), x, y, &rootX,
                              &rootY, &child);
        Send(m_atoms.position,
             {long(m_source), 0, (long(rootX) << 16) | rootY, long(m_time), long(m_atoms.copy)});
        XClientMessageEvent status{};
        if (!WaitForMessage(m_atoms.status, status))
            return Fail("the window did not answer the move");
        if ((status.data.l[1] & 1) == 0) {
            Send(m_atoms.leave, {long(m_source), 0, 0, 0, 0});
            XFlush(m_display);
            return Fail("the window refused the file");
        }
        Send(m_atoms.drop, {long(m_source), 0, long(m_time), 0, 0});
        XClientMessageEvent finished{};
        if (!WaitForMessage(m_atoms.finished, finished))
            return Fail("the window did not finish the drop");
        if (version >= 5 && (finished.data.l[1] & 1) == 0)
            return Fail("the window did not take the drop");
        return 0;
    }

private:
    // A timestamp of the server's: the time of a change to a property of our own window.
    Time ServerTime() {
        const unsigned char none = 0;
        XChangeProperty(m_display, m_source, XA_WM_NAME, XA_STRING, 8, PropModeAppend, &none, 0);
        XEvent event;
        XWindowEvent(m_display, m_source, PropertyChangeMask, &event);
        return event.xproperty.time;
    }

    long TargetVersion() {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* value = nullptr;
        long version = 0;
        if (XGetWindowProperty(m_display, m_target, m_atoms.aware, 0, 1, False, XA_ATOM, &type,
                               &format, &count, &left, &value) == Success &&
            value != nullptr && count == 1 && format == 32)
            version = *reinterpret_cast<long*>(value);
        if (value != nullptr)
            XFree(value);
        return version;
    }

    void Send(Atom message, std::initializer_list<long> data) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = m_display;
        event.xclient.window = m_target;
        event.xclient.message_type = message;
        event.xclient.format = 32;
        int i = 0;
        for (const long value : data)
            event.xclient.data.l[i++] = value;
        XSendEvent(m_display, m_target, False, NoEventMask, &event);
        XFlush(m_display);
    }

    // Serves requests for the file's address until the window sends the message, or the time is
    // up.
    bool WaitForMessage(Atom message, XClientMessageEvent& out) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kAnswerSeconds);
        while (std::chrono::steady_clock::now() < end) {
            if (XPending(m_display) == 0) {
                pollfd wait{ConnectionNumber(m_display), POLLIN, 0};
                poll(&wait, 1, 100);
                continue;
            }
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == SelectionRequest)
                Answer(event.xselectionrequest);
            else if (event.type == ClientMessage && event.xclient.message_type == message &&
                     Window(event.xclient.data.l[0]) == m_target) {
                out = event.xclient;
                return true;
            }
        }
        return false;
    }

    void Answer(const XSelectionRequestEvent& request) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = m_display;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = 0;
        if (request.selection == m_atoms.selection && request.target == m_atoms.uriList) {
            const Atom property = request.property != 0 ? request.property : request.target;
            XChangeProperty(m_display, request.requestor, property, m_atoms.uriList, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(m_data.data()),
                            int(m_data.size()));
            reply.xselection.property = property;
        }
        XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
        XFlush(m_display);
    }

    static int Fail(const char* why) {
        std::fprintf(stderr, "xdnd_drop: %s\n", why);
        return 1;
    }

    Display* m_display;
    Atoms m_atoms;
    Window m_target;
    std::string m_data;
    Window m_source;
    Time m_time = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: xdnd_drop WINDOW X Y FILE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xdnd_drop: no display\n");
        return 2;
    }
    char path[PATH_MAX];
    if (realpath(argv[4], path) == nullptr) {
        std::fprintf(stderr, "xdnd_drop: no file %s\n", argv[4]);
        return 2;
    }
    DropSource source(display, Window(std::strtoul(argv[1], nullptr, 0)), FileAddress(path));
    const int code = source.Drop(std::atoi(argv[2]), std::atoi(argv[3]));
    XCloseDisplay(display);
    return code;
}
