#pragma once
// A private X desktop for driving the real program as a person would: a
// virtual X server on a free display, a window manager (for decorations,
// focus, maximizing and the close request), screenshots, window look-ups
// and xdotool input. Everything it starts is ended by its destructor.
#include <QImage>
#include <QPoint>
#include <QRect>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Polls `ready` until it holds or `limit` has passed; true if it held.
template <class F>
bool waitFor(F&& ready, std::chrono::milliseconds limit = 5s, std::chrono::milliseconds step = 15ms)
{
    const auto end = Clock::now() + limit;
    for (;;) {
        if (ready())
            return true;
        if (Clock::now() >= end)
            return false;
        struct timespec ts{0, long(std::chrono::nanoseconds(step).count())};
        nanosleep(&ts, nullptr);
    }
}

// Finds an executable on PATH; empty when there is none.
std::string findProgram(const std::string& name);

// A child process with its standard output and error sent to files.
class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    // Starts `argv` in `dir` (empty: the current one) with `env` added to
    // this process's environment ("NAME=value"; "NAME=" removes NAME).
    void start(const std::vector<std::string>& argv, const std::filesystem::path& dir,
               const std::vector<std::string>& env, const std::filesystem::path& output);
    bool running();
    // The exit status once the process has ended by itself within `limit`;
    // -1 when a signal ended it; nullopt if it is still running.
    std::optional<int> waitExit(std::chrono::milliseconds limit);
    // Ends the process (TERM, then KILL) and reaps it.
    void stop();
    int pid() const { return m_pid; }

private:
    int m_pid = -1;
    std::optional<int> m_status;
};

// Runs a short command to its end; its standard output, or nullopt when it
// failed or overran `limit`.
std::optional<std::string> run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                               std::chrono::milliseconds limit = 10s);

struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

class Desktop {
public:
    static constexpr int ScreenWidth = 1280, ScreenHeight = 1024;

    enum class Started { Yes, NoServer, Failed };
    // Starts the server and the window manager; NoServer when Xvfb is not
    // installed at all. Otherwise `error` says what failed.
    Started start(const std::filesystem::path& workDir, std::string& error);
    ~Desktop();

    const std::string& display() const { return m_display; }
    // The environment a program on this desktop needs.
    std::vector<std::string> environment() const;

    // Top-level client windows whose title is `title`, mapped or not.
    std::vector<unsigned long> windowsNamed(const std::string& title);
    // The first viewable window of that title, or 0.
    unsigned long viewableWindow(const std::string& title);
    bool isViewable(unsigned long window);
    // A client window's inside on the screen, without decorations.
    QRect clientRect(unsigned long window);
    // The decorations the window manager put around a window.
    FrameExtents frameExtents(unsigned long window);
    // The viewable override-redirect windows (pop-up menus), screen rectangles.
    std::vector<QRect> popups();

    // The whole screen.
    QImage screenshot();

    // Input through the XTEST extension, as from a real mouse and keyboard.
    void mouseMove(QPoint p);
    void mouseDown(int button);
    void mouseUp(int button);
    void click(int button, int repeat = 1);
    void key(const std::string& keys);
    void type(const std::string& text);

    // Requests through the window manager, as a title bar would send them.
    void requestClose(unsigned long window);
    void resizeClient(unsigned long window, int width, int height);
    void maximize(unsigned long window);

private:
    void xdotool(std::vector<std::string> args);
    unsigned long atom(const char* name);
    void collect(unsigned long window, const std::string& title, std::vector<unsigned long>& out, int depth);

    Process m_server, m_wm;
    Display* m_dpy = nullptr;
    std::string m_display;
    std::filesystem::path m_dir;
};

} // namespace e2e
