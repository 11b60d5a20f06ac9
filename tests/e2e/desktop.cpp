/*
 * Runs a private X desktop for end-to-end tests. Process wraps fork and exec of one child at a
 * time, reaping it and recording its exit code, and run captures the standard output of a short
 * command under a time limit. Desktop::start finds a free display number and starts Xvfb on it,
 * opens an Xlib connection and starts openbox, waiting until it marks the root window as managed.
 * The other Desktop methods use that connection to find windows by title, read their geometry,
 * frame extents and override-redirect popups, take screenshots, and send close or maximize
 * messages. Input goes through xdotool. The destructor closes the connection, then stops the
 * window manager and then the server.
 */
#include "tests/e2e/desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace e2e {

namespace {

// Windows come and go while the tests look at them; a request about one that
// has just gone is no reason to end the test program, as Xlib would by default.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Runs in the forked child. The child gets its own process group, reads stdin from /dev/null, and
// sends stdout and stderr to outFd when one is given. Each env entry is "NAME=value", where an
// empty value unsets NAME. A failed chdir exits with 126 and a failed exec with 127.
[[noreturn]] void execChild(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                            const std::vector<std::string>& env, int outFd)
{
    // The desktop must not outlive a test program that crashes.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setpgid(0, 0);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    if (outFd >= 0) {
        dup2(outFd, 1);
        dup2(outFd, 2);
    }
    for (const std::string& e : env) {
        const auto eq = e.find('=');
        const std::string name = e.substr(0, eq), value = e.substr(eq + 1);
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    if (!dir.empty() && chdir(dir.c_str()) != 0)
        _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// A normal exit gives its exit code; death by a signal gives -1.
int decodeStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

} // namespace

// Tries each PATH entry in turn, or a fixed list when PATH is unset, and returns an empty string
// if no executable is found. Because the loop runs while from <= size, a trailing ':' also tries
// an empty entry, which leaves the bare name to be checked against the working folder.
std::string findProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t from = 0;
    while (from <= dirs.size()) {
        const size_t to = std::min(dirs.find(':', from), dirs.size());
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(from, to - from)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        from = to + 1;
    }
    return {};
}

Process::~Process() { stop(); }

void Process::start(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                    const std::vector<std::string>& env, const std::filesystem::path& output)
{
    stop();
    m_status.reset();
    // O_CLOEXEC keeps this descriptor out of the exec'd program; the child's copies made by dup2
    // onto 1 and 2 stay open.
    const int outFd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (outFd < 0)
        throw std::runtime_error("cannot write " + output.string());
    const pid_t pid = fork();
    if (pid < 0) {
        close(outFd);
        throw std::runtime_error("fork failed");
    }
    if (pid == 0)
        execChild(argv, dir, env, outFd);
    close(outFd);
    m_pid = pid;
}

// Reaps the child without blocking; once it has exited, its status is kept and m_pid becomes -1,
// so later calls return false at once.
bool Process::running()
{
    if (m_pid < 0)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_status = decodeStatus(status);
        m_pid = -1;
        return false;
    }
    return true;
}

std::optional<int> Process::waitExit(std::chrono::milliseconds limit)
{
    // Polls every 10 ms until the child is reaped or the limit passes; the result is the recorded
    // exit code, or nullopt while the child still runs.
    waitFor([this] { return !running(); }, limit, 10ms);
    if (running())
        return std::nullopt;
    return m_status;
}

// Asks with SIGTERM and allows 3 s before SIGKILL; on the SIGKILL path the blocking waitpid reaps
// the child but m_status stays unset.
void Process::stop()
{
    if (!running())
        return;
    kill(m_pid, SIGTERM);
    if (waitExit(3s))
        return;
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

// Returns the child's stdout, or nullopt if the pipe or fork fails, the limit passes (the child is
// then killed) or the exit code is not 0. The child's stderr is not captured.
std::optional<std::string> run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                               std::chrono::milliseconds limit)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        dup2(fds[1], 1);
        execChild(argv, {}, env, -1);
    }
    // The parent's write end must be closed, or read would never see end of file once the child
    // exits.
    close(fds[1]);
    std::string out;
    const auto end = Clock::now() + limit;
    bool overran = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) {
            overran = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // A timeout or an interrupted poll just loops; the remaining time is recomputed and the
        // deadline ends the loop.
        if (poll(&p, 1, int(left)) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0)
            out.append(buf, size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(fds[0]);
    if (overran)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (overran || decodeStatus(status) != 0)
        return std::nullopt;
    return out;
}

Desktop::Started Desktop::start(const std::filesystem::path& workDir, std::string& error)
{
    m_dir = workDir;
    const std::string server = findProgram("Xvfb");
    // A missing Xvfb is reported as NoServer and sets no error text, unlike a missing openbox or
    // xdotool.
    if (server.empty())
        return Started::NoServer;
    for (const char* tool : {"openbox", "xdotool"}) {
        if (findProgram(tool).empty()) {
            error = std::string(tool) + " is not installed (scripts/deps.sh installs it)";
            return Started::Failed;
        }
    }
    XSetErrorHandler(ignoreXError);

    // Other test programs run their own servers at the same time: take a
    // number nobody holds, and the next one if another server wins the race.
    for (int n = 90; n <= 140 && !m_dpy; ++n) {
        if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
            std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
            continue;
        const std::string name = ":" + std::to_string(n);
        m_server.start({server, name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, {}, {},
                       workDir / ("xvfb" + std::to_string(n) + ".log"));
        waitFor(
            [&] {
                if (!m_server.running())
                    return true;
                m_dpy = XOpenDisplay(name.c_str());
                return m_dpy != nullptr;
            },
            10s, 20ms);
        // A connection made after our server died belongs to some other server, so it is dropped
        // and the next number is tried.
        if (m_dpy && !m_server.running()) {
            XCloseDisplay(m_dpy);
            m_dpy = nullptr;
        }
        if (m_dpy)
            m_display = name;
        else
            m_server.stop();
    }
    if (!m_dpy) {
        error = "no X server could be started on displays :90 to :140";
        return Started::Failed;
    }

    // The window manager gives windows their decorations and the focus, and
    // carries out maximize and close requests.
    m_wm.start({"openbox", "--sm-disable"}, workDir, {"DISPLAY=" + m_display, "HOME=" + workDir.string()},
               workDir / "openbox.log");
    const Window root = DefaultRootWindow(m_dpy);
    const Atom check = atom("_NET_SUPPORTING_WM_CHECK");
    // The window manager sets this property on the root window once it is running; the wait also
    // ends if openbox exits first.
    const bool managed = waitFor(
        [&] {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* data = nullptr;
            const bool set = XGetWindowProperty(m_dpy, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                                &after, &data) == Success &&
                             count == 1;
            if (data)
                XFree(data);
            return set || !m_wm.running();
        },
        10s);
    if (!managed || !m_wm.running()) {
        error = "the window manager did not start";
        return Started::Failed;
    }
    return Started::Yes;
}

Desktop::~Desktop()
{
    if (m_dpy)
        XCloseDisplay(m_dpy);
    m_wm.stop();
    m_server.stop();
}

std::vector<std::string> Desktop::environment() const
{
    // The test runner asks Qt for its off-screen platform; this program is to
    // show real windows on this desktop.
    return {"DISPLAY=" + m_display, "QT_QPA_PLATFORM=xcb", "QT_SCALE_FACTOR=", "QT_SCREEN_SCALE_FACTORS=",
            "XDG_RUNTIME_DIR=" + m_dir.string()};
}

unsigned long Desktop::atom(const char* name) { return XInternAtom(m_dpy, name, False); }

// Depth 0 is the root, and recursion goes on while depth is below 2, so windows up to three levels
// below the root are checked against the title.
void Desktop::collect(unsigned long window, const std::string& title, std::vector<unsigned long>& out, int depth)
{
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_dpy, window, &rootReturn, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        char* name = nullptr;
        if (XFetchName(m_dpy, children[i], &name) && name) {
            if (title == name)
                out.push_back(children[i]);
            XFree(name);
        }
        // Clients sit directly under the root or inside a decoration frame.
        if (depth < 2)
            collect(children[i], title, out, depth + 1);
    }
    if (children)
        XFree(children);
}

std::vector<unsigned long> Desktop::windowsNamed(const std::string& title)
{
    std::vector<unsigned long> out;
    collect(DefaultRootWindow(m_dpy), title, out, 0);
    return out;
}

bool Desktop::isViewable(unsigned long window)
{
    XWindowAttributes a;
    return XGetWindowAttributes(m_dpy, window, &a) && a.map_state == IsViewable;
}

// Returns the first mapped window with that title, or 0 if none is mapped.
unsigned long Desktop::viewableWindow(const std::string& title)
{
    for (unsigned long w : windowsNamed(title))
        if (isViewable(w))
            return w;
    return 0;
}

// Gives the client's own area without decorations, with its corner translated into root
// coordinates; an empty QRect means the window could not be queried.
QRect Desktop::clientRect(unsigned long window)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(m_dpy, window, &a))
        return {};
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(m_dpy, window, DefaultRootWindow(m_dpy), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

// Reads the four EWMH frame widths in the order left, right, top, bottom; Xlib returns 32-bit
// property items as longs. Without the property the result stays default-constructed.
FrameExtents Desktop::frameExtents(unsigned long window)
{
    FrameExtents e;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_dpy, window, atom("_NET_FRAME_EXTENTS"), 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 4) {
        const auto* v = reinterpret_cast<const long*>(data);
        e = {int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    }
    if (data)
        XFree(data);
    return e;
}

// Lists only mapped override-redirect children of the root that are larger than 1 by 1 pixel,
// positioned as the server reports them.
std::vector<QRect> Desktop::popups()
{
    std::vector<QRect> out;
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_dpy, DefaultRootWindow(m_dpy), &rootReturn, &parent, &children, &count))
        return out;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(m_dpy, children[i], &a) && a.override_redirect && a.map_state == IsViewable &&
            a.width > 1 && a.height > 1)
            out.emplace_back(a.x, a.y, a.width, a.height);
    }
    if (children)
        XFree(children);
    return out;
}

QImage Desktop::screenshot()
{
    XImage* img = XGetImage(m_dpy, DefaultRootWindow(m_dpy), 0, 0, ScreenWidth, ScreenHeight, AllPlanes, ZPixmap);
    if (!img)
        throw std::runtime_error("the screen could not be read");
    QImage out(ScreenWidth, ScreenHeight, QImage::Format_RGB32);
    // The server's 24-bit visual keeps pixels as 0x00RRGGBB words, the
    // image's own layout bar the unused byte; anything else goes pixel by pixel.
    const bool sameLayout = img->bits_per_pixel == 32 && img->byte_order == LSBFirst && img->red_mask == 0xff0000 &&
                            img->green_mask == 0xff00 && img->blue_mask == 0xff;
    for (int y = 0; y < ScreenHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (sameLayout) {
            const auto* src = reinterpret_cast<const uint32_t*>(img->data + ptrdiff_t(y) * img->bytes_per_line);
            for (int x = 0; x < ScreenWidth; ++x)
                line[x] = 0xff000000u | src[x];
            continue;
        }
        for (int x = 0; x < ScreenWidth; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            // The slow path assumes 8-bit red, green and blue at bits 16, 8 and 0 of each pixel
            // value.
            line[x] = qRgb(int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff));
        }
    }
    XDestroyImage(img);
    return out;
}

// The error names the xdotool subcommand that failed.
void Desktop::xdotool(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    if (!run(args, {"DISPLAY=" + m_display}))
        throw std::runtime_error("xdotool " + args.at(1) + " failed");
}

// --sync makes xdotool wait until the pointer has actually moved.
void Desktop::mouseMove(QPoint p) { xdotool({"mousemove", "--sync", std::to_string(p.x()), std::to_string(p.y())}); }
void Desktop::mouseDown(int button) { xdotool({"mousedown", std::to_string(button)}); }
void Desktop::mouseUp(int button) { xdotool({"mouseup", std::to_string(button)}); }

void Desktop::click(int button, int repeat)
{
    // Within the toolkit's double-click interval, so two clicks make one double click.
    xdotool({"click", "--repeat", std::to_string(repeat), "--delay", "60", std::to_string(button)});
}

// Splits the text on spaces and skips empty pieces, so "ctrl+a  Return" becomes the two key
// arguments "ctrl+a" and "Return".
void Desktop::key(const std::string& keys)
{
    std::vector<std::string> args{"key", "--delay", "40"};
    size_t from = 0;
    while (from < keys.size()) {
        const size_t to = std::min(keys.find(' ', from), keys.size());
        if (to > from)
            args.push_back(keys.substr(from, to - from));
        from = to + 1;
    }
    xdotool(args);
}
void Desktop::type(const std::string& text) { xdotool({"type", "--delay", "40", text}); }

// Sends the WM_DELETE_WINDOW protocol message straight to the client, the request a window's close
// button makes; the flush is needed because Xlib buffers requests.
void Desktop::requestClose(unsigned long window)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = atom("WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(atom("WM_DELETE_WINDOW"));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_dpy, window, False, NoEventMask, &e);
    XFlush(m_dpy);
}

void Desktop::resizeClient(unsigned long window, int width, int height)
{
    XResizeWindow(m_dpy, window, unsigned(width), unsigned(height));
    XFlush(m_dpy);
}

void Desktop::maximize(unsigned long window)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = atom("_NET_WM_STATE");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1; // add
    e.xclient.data.l[1] = long(atom("_NET_WM_STATE_MAXIMIZED_VERT"));
    e.xclient.data.l[2] = long(atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
    e.xclient.data.l[3] = 1; // from an application
    // The EWMH state request goes to the root window with these masks, so the window manager
    // receives it and changes the state.
    XSendEvent(m_dpy, DefaultRootWindow(m_dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(m_dpy);
}

} // namespace e2e
