#include "real_desktop.h"

#include "on_the_desktop.h"

#include "test_server.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace testsupport {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char *Programs[] = {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo"};

// The second window manager (RealDesktop::useManager): it places a window
// transient for another over that one, and keeps a window that opens from
// taking the focus from the window the operator works in. It keeps its
// settings on a message bus of its own.
constexpr const char *SecondManager[] = {"xfwm4", "dbus-run-session"};

// xfwm4's settings, read from the test's own folder: no compositing, and a
// window that opens does not take the focus from the one in use.
constexpr const char *Xfwm4Settings = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfwm4" version="1.0">
  <property name="general" type="empty">
    <property name="use_compositing" type="bool" value="false"/>
    <property name="prevent_focus_stealing" type="bool" value="true"/>
    <property name="focus_new" type="bool" value="true"/>
  </property>
</channel>
)";

bool onPath(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((fs::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Runs `words` and gives back what it printed; a program that has not ended
// after ten seconds is ended by its id.
std::string output(const std::vector<std::string> &words)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    std::vector<std::string> copy = words;
    std::vector<char *> argv;
    for (std::string &w : copy)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    std::string text;
    if (spawned == 0) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd watch{ends[0], POLLIN, 0};
            if (left <= 0 || ::poll(&watch, 1, static_cast<int>(left)) <= 0) {
                ::kill(pid, SIGKILL);
                break;
            }
            char chunk[4096];
            const ssize_t got = ::read(ends[0], chunk, sizeof chunk);
            if (got <= 0)
                break;
            text.append(chunk, static_cast<std::size_t>(got));
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(ends[0]);
    return text;
}

// The window ids of an xprop line: "NAME(WINDOW): window id # 0x400010, 0x400015".
std::vector<XWindow> windowIds(const std::string &line)
{
    std::vector<XWindow> ids;
    const std::size_t mark = line.find('#');
    if (mark == std::string::npos)
        return ids;
    std::stringstream rest(line.substr(mark + 1));
    std::string word;
    while (std::getline(rest, word, ','))
        if (const std::size_t at = word.find("0x"); at != std::string::npos)
            ids.push_back(std::stoul(word.substr(at), nullptr, 16));
    return ids;
}

// A child that ends with this program (its parent's death ends it), and that
// the program ends by its id on the way out, with the processes it started
// (its own process group: a message bus and what the bus started).
struct Child
{
    pid_t pid = -1;
    ~Child() { end(); }
    // " (it ended: exit status 1)" once it ended by itself, "" while it runs.
    std::string ended()
    {
        int status = 0;
        if (pid <= 0 || ::waitpid(pid, &status, WNOHANG) != pid)
            return "";
        pid = -1;
        return WIFEXITED(status) ? " (it ended: exit status " + std::to_string(WEXITSTATUS(status)) + ")"
                                 : " (it ended: signal " + std::to_string(WTERMSIG(status)) + ")";
    }
    void end()
    {
        if (pid > 0) {
            ::kill(-pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        pid = -1;
    }
};

// Starts `words` in a process group of its own, its output into the file
// `said` (appended to), keeping the descriptor `keepOpen` open.
pid_t startChild(const std::vector<std::string> &words, const std::string &said, int keepOpen = -1)
{
    std::vector<std::string> copy = words;
    std::vector<char *> argv;
    for (std::string &w : copy)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int nothing = ::open("/dev/null", O_RDWR);
    const int out = ::open(said.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(out >= 0 ? out : nothing, STDOUT_FILENO);
    ::dup2(out >= 0 ? out : nothing, STDERR_FILENO);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepOpen)
            ::close(fd);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

struct Desktop
{
    Child server;
    Child manager;
    std::string folder;
    std::string failure;

    Desktop()
    {
        failure = RealDesktop::missingPrograms();
        if (!failure.empty()) {
            failure = "missing " + failure;
            return;
        }
        if (QCoreApplication::instance()) {
            failure = "the widget application was made before the desktop";
            return;
        }
        // The window manager reads no settings of the person running the
        // tests; what each program of the desktop says goes there too.
        folder = makeTemporaryFolder("real-desktop");
        int ends[2];
        if (::pipe(ends) != 0) {
            failure = std::string("pipe: ") + std::strerror(errno);
            return;
        }
        // Xvfb writes the number of the free display it took on the pipe once
        // it listens; one that ends first closes the pipe, and is told at once.
        server.pid = startChild({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", "1920x1080x24",
                                 "-nolisten", "tcp", "-noreset"},
                                folder + "/Xvfb.out", ends[1]);
        ::close(ends[1]);
        std::string number;
        pollfd watch{ends[0], POLLIN, 0};
        while (::poll(&watch, 1, 30000) > 0) {
            char c = 0;
            if (::read(ends[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(ends[0]);
        if (number.empty()) {
            failure = "Xvfb did not say which display it took" + server.ended() + ": " + said("Xvfb");
            return;
        }
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        display = ":" + number;
        failure = use("openbox");
        if (!failure.empty())
            return;
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("QT_SCALE_FACTOR", "1.5", 1);
    }
    ~Desktop()
    {
        manager.end();
        // The processes of the manager's bus (xfconfd) may still write their
        // settings there a moment after the signal to end.
        if (!folder.empty())
            waitUntil([this] {
                std::error_code ec;
                fs::remove_all(folder, ec);
                return !ec;
            });
    }

    // The window manager running: the one named, started in place of the
    // one before. "" when it runs, else what went wrong.
    std::string use(const std::string &name)
    {
        if (name == managerName && manager.pid > 0)
            return "";
        // The one before is gone from the X server (its window that names it
        // destroyed) before the next one starts, which takes over from any
        // still there all the same.
        const std::vector<XWindow> before = windowIds(output({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}));
        manager.end();
        if (!before.empty() && !waitUntil([&] {
                return output({"xprop", "-id", std::to_string(before.front()), "_NET_WM_NAME"}).find('=') ==
                       std::string::npos;
            }))
            return managerName + " did not end on display " + display;
        managerName.clear();
        if (name == "openbox") {
            manager.pid = startChild({"env", "XDG_CONFIG_HOME=" + folder, "openbox", "--sm-disable", "--replace"},
                                     folder + "/openbox.out");
        } else if (name == "xfwm4") {
            const fs::path settings = fs::path(folder) / "xfce4" / "xfconf" / "xfce-perchannel-xml";
            fs::create_directories(settings);
            std::ofstream(settings / "xfwm4.xml") << Xfwm4Settings;
            manager.pid =
                startChild({"env", "XDG_CONFIG_HOME=" + folder, "XDG_CACHE_HOME=" + folder, "NO_AT_BRIDGE=1",
                            "dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable", "--replace"},
                           folder + "/xfwm4.out");
        } else {
            return "no window manager " + name;
        }
        // The manager names itself on the window it announces on the root
        // window; one that ended is told at once, in its own words.
        std::string ended;
        const auto running = [&] {
            if (!(ended = manager.ended()).empty())
                return true;
            const std::vector<XWindow> check = windowIds(output({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}));
            if (check.empty())
                return false;
            std::string said = output({"xprop", "-id", std::to_string(check.front()), "_NET_WM_NAME"});
            std::transform(said.begin(), said.end(), said.begin(), [](unsigned char c) { return std::tolower(c); });
            return said.find("\"" + name + "\"") != std::string::npos;
        };
        if (!waitUntil(running) || !ended.empty())
            return name + " did not start on display " + display + ended + ": " + said(name);
        managerName = name;
        return "";
    }

    // What the desktop's program `name` printed.
    std::string said(const std::string &name) const
    {
        const std::string text = readWholeFile(folder + "/" + name + ".out");
        return text.empty() ? "it printed nothing" : text;
    }

    std::string display;
    std::string managerName;
};

Desktop &desktop()
{
    static Desktop desktop;
    return desktop;
}

} // namespace

std::string RealDesktop::missingPrograms()
{
    std::string missing;
    for (const char *program : Programs)
        if (!onPath(program))
            missing += (missing.empty() ? "" : ", ") + std::string(program);
    return missing;
}

std::string RealDesktop::start()
{
    return desktop().failure;
}

std::string RealDesktop::missingForManager(const std::string &name)
{
    std::string missing;
    if (name == "xfwm4")
        for (const char *program : SecondManager)
            if (!onPath(program))
                missing += (missing.empty() ? "" : ", ") + std::string(program);
    return missing;
}

std::string RealDesktop::useManager(const std::string &name)
{
    if (!desktop().failure.empty())
        return desktop().failure;
    return desktop().use(name);
}

void RealDesktop::type(const std::string &text)
{
    output({"xdotool", "type", "--delay", "30", text});
}

std::vector<XWindow> RealDesktop::stacking()
{
    return windowIds(output({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}));
}

int RealDesktop::level(XWindow window)
{
    const std::vector<XWindow> order = stacking();
    const auto it = std::find(order.begin(), order.end(), window);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

XWindow RealDesktop::activeWindow()
{
    const std::vector<XWindow> ids = windowIds(output({"xprop", "-root", "_NET_ACTIVE_WINDOW"}));
    return ids.empty() ? 0 : ids.front();
}

XWindow RealDesktop::transientFor(XWindow window)
{
    const std::vector<XWindow> ids = windowIds(output({"xprop", "-id", std::to_string(window), "WM_TRANSIENT_FOR"}));
    return ids.empty() ? 0 : ids.front();
}

QRect RealDesktop::geometry(XWindow window)
{
    const std::string info = output({"xwininfo", "-id", std::to_string(window)});
    const auto value = [&info](const std::string &label) {
        const std::size_t at = info.find(label);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
    };
    return QRect(value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"), value("Height:"));
}

QRect RealDesktop::frame(XWindow window)
{
    // The frame's widths round the window come from the window manager
    // (_NET_FRAME_EXTENTS: left, right, top, bottom).
    const QRect inside = geometry(window);
    const std::string extents = output({"xprop", "-id", std::to_string(window), "_NET_FRAME_EXTENTS"});
    int left = 0, right = 0, top = 0, bottom = 0;
    if (const std::size_t at = extents.find('='); at != std::string::npos)
        std::sscanf(extents.c_str() + at + 1, " %d , %d , %d , %d", &left, &right, &top, &bottom);
    return inside.adjusted(-left, -top, right, bottom);
}

void RealDesktop::activate(const QWidget &window)
{
    output({"xdotool", "windowactivate", "--sync", std::to_string(id(window))});
}

void RealDesktop::key(const std::string &name)
{
    output({"xdotool", "key", name});
}

void RealDesktop::click(const QWidget &widget)
{
    click(widget, widget.rect().center());
}

void RealDesktop::click(const QWidget &widget, QPoint point)
{
    const QPoint at = onScreen(widget, point);
    // "mousemove --sync" waits for the pointer to move, so to where it already
    // stands it never returns and the click never comes; and a press without
    // a move into the window is not always seen there. A step aside first.
    const std::string where = output({"xdotool", "getmouselocation", "--shell"});
    const QPoint aside = at + QPoint(1, 0);
    const bool atAside = where.rfind("X=" + std::to_string(aside.x()) + "\n", 0) == 0 &&
                         where.find("\nY=" + std::to_string(aside.y()) + "\n") != std::string::npos;
    const QPoint first = atAside ? at - QPoint(1, 0) : aside;
    output({"xdotool", "mousemove", "--sync", std::to_string(first.x()), std::to_string(first.y()), "mousemove",
            "--sync", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
}

XWindow RealDesktop::id(const QWidget &window)
{
    return static_cast<XWindow>(window.window()->winId());
}

bool RealDesktop::active(const QWidget *window)
{
    return window && window->isVisible() && window->isActiveWindow() && activeWindow() == id(*window);
}

QPoint RealDesktop::onScreen(const QWidget &widget, QPoint point)
{
    const QWindow *handle = widget.window()->windowHandle();
    const qreal scale = handle ? handle->devicePixelRatio() : 1.0;
    const QPoint global = widget.mapToGlobal(point);
    return QPoint(qRound(global.x() * scale), qRound(global.y() * scale));
}

DesktopScript::DesktopScript(std::chrono::milliseconds patience) : patience_(patience)
{
    timer_.setInterval(50);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

DesktopScript &DesktopScript::then(std::string what, std::function<bool()> ready, std::function<void()> act)
{
    steps_.push_back({std::move(what), std::move(ready), std::move(act)});
    return *this;
}

DesktopScript &DesktopScript::thenActive(const std::string &what, QWidget &window)
{
    then(
        what + ", on the screen",
        [&window] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); },
        [&window] {
            if (!RealDesktop::active(&window))
                RealDesktop::activate(window);
        });
    return then(
        what + ", active", [&window] { return RealDesktop::active(&window); }, [] {});
}

void DesktopScript::start()
{
    next_ = 0;
    since_ = Clock::now();
    timer_.start();
}

void DesktopScript::waitToEnd()
{
    const auto stepsLeft = static_cast<int>(steps_.size() - std::min(next_, steps_.size())) + 1;
    waitFor([this] { return finished(); }, patience_ * stepsLeft);
}

void DesktopScript::fail(const std::string &why)
{
    failures_.push_back(why);
    next_ = steps_.size();
}

void DesktopScript::tick()
{
    if (finished()) {
        // What a failed step left open is closed, so that the modal loops end.
        if (!failures_.empty())
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowType() != Qt::Window)
                    w->hide();
        if (failures_.empty())
            timer_.stop();
        return;
    }
    Step &step = steps_[next_];
    if (!step.ready()) {
        if (Clock::now() - since_ > patience_)
            fail("waited in vain for: " + step.what);
        return;
    }
    ++next_;
    since_ = Clock::now();
    step.act();
}

bool waitFor(const std::function<bool()> &ready, std::chrono::milliseconds patience)
{
    return waitUntil(ready, patience, [] { QTest::qWait(20); });
}

QWidget *printPasswordWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QStringLiteral("frmClaveImpresion"))
            return w;
    return nullptr;
}

bool printPasswordWindowReady()
{
    QWidget *window = printPasswordWindow();
    auto *user = window ? window->findChild<QLineEdit *>(QStringLiteral("txtUsuario")) : nullptr;
    return user && RealDesktop::active(window) && user->hasFocus();
}

void typeUserAndPassword(const std::string &user, const std::string &password)
{
    RealDesktop::type(user);
    RealDesktop::key("Tab");
    RealDesktop::type(password);
    RealDesktop::key("Return");
}

void answerPasswordAfter(DesktopScript &script, std::chrono::milliseconds pause, const std::string &user,
                         const std::string &password)
{
    auto shown = std::make_shared<Clock::time_point>();
    script.then("the password window, active, the focus in Usuario", printPasswordWindowReady,
                [shown] { *shown = Clock::now(); });
    script.then(
        "the operator's pause", [shown, pause] { return Clock::now() - *shown >= pause; },
        [user, password] { typeUserAndPassword(user, password); });
}

} // namespace testsupport
