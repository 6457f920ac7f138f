// Starts a program and times it until a top-level window of a given name is
// mapped on the X server in DISPLAY; then, after a pause for its first
// paint, reads the program's peak resident size and ends it.
//
//   mapwait NAME SETTLE-MS -- COMMAND [ARGS...]
//
// Prints "MILLISECONDS PEAK-KIB" on one line. The clock starts just before
// the fork; the map is seen as the server's MapNotify on the root window
// (SubstructureNotify), so nothing polls. Exits 1 when the program ends or
// 120 s pass first. With MAPWAIT_TERM=1 in the environment the program is
// ended by SIGTERM instead of SIGKILL (so that valgrind writes its output).
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string NameOf(xcb_connection_t* c, xcb_window_t w)
{
    xcb_get_property_cookie_t ck = xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, ck, nullptr);
    if (!r)
        return {};
    std::string name(static_cast<const char*>(xcb_get_property_value(r)),
                     static_cast<size_t>(xcb_get_property_value_length(r)));
    std::free(r);
    return name;
}

long PeakKiB(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kib = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(f);
    return kib;
}

void End(pid_t pid)
{
    const char* term = std::getenv("MAPWAIT_TERM");
    kill(pid, term && std::strcmp(term, "1") == 0 ? SIGTERM : SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr, "usage: mapwait NAME SETTLE-MS -- COMMAND [ARGS...]\n");
        return 2;
    }
    const std::string want = argv[1];
    const int settle = std::atoi(argv[2]);

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "mapwait: cannot open the display\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* err =
        xcb_request_check(c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, &mask));
    if (err) {
        std::fprintf(stderr, "mapwait: cannot watch the root window\n");
        return 2;
    }

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return 2;
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[4], argv + 4);
        _exit(127);
    }

    const int fd = xcb_get_file_descriptor(c);
    double ms = -1;
    while (ms < 0) {
        xcb_generic_event_t* ev = xcb_poll_for_event(c);
        if (!ev) {
            if (xcb_connection_has_error(c)) {
                End(pid);
                return 1;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                std::fprintf(stderr, "mapwait: %s ended before its window was mapped\n", argv[4]);
                return 1;
            }
            if (Clock::now() - start > std::chrono::seconds(120)) {
                std::fprintf(stderr, "mapwait: no window \"%s\" in 120 s\n", want.c_str());
                End(pid);
                return 1;
            }
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 20);
            continue;
        }
        if ((ev->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            const Clock::time_point at = Clock::now();
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(ev);
            if (NameOf(c, map->window) == want)
                ms = std::chrono::duration<double, std::milli>(at - start).count();
        }
        std::free(ev);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settle));
    const long kib = PeakKiB(pid);
    End(pid);
    std::printf("%.2f %ld\n", ms, kib);
    xcb_disconnect(c);
    return 0;
}
