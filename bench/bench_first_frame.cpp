// Exec to first drawn frame of an X11 program, seen from outside it, plus its
// resident memory then and a moment later.
//
//   bench_first_frame [--at X,Y] [--colour RRGGBB] [--settle MS] [--timeout MS] -- PROGRAM [ARGS...]
//   bench_first_frame --stamp -- PROGRAM [ARGS...]
//
// --stamp only prints the CLOCK_MONOTONIC time (exec_monotonic_us=...) on stderr
// and becomes PROGRAM: for programs that log their own monotonic timestamps,
// such as a browser's start-up trace.
//
// It watches the root window for the program's top-level window to be mapped,
// then reads one pixel of that window back from the X server until it shows
// the expected colour: the first frame has then reached the server. Because it
// needs no help from the program, the app and the bare window are measured the
// same way. Resolution: one X round trip plus a 200 µs poll (well under 1 ms).
// The program is then asked to quit with SIGTERM (SDL turns it into SDL_QUIT); it
// reports when the window left the screen and when the process ended.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// steady_clock is CLOCK_MONOTONIC with glibc, the clock other programs' stamps use.
double nowMs() { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

long procKb(pid_t pid, const char* file, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
  return -1;
}

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }  // the window may go away under us

}  // namespace

int main(int argc, char* argv[]) {
  int px = 20, py = 600, settleMs = 1000, timeoutMs = 10000;
  bool stampOnly = false;
  unsigned long want = 0xFFF8EC;  // the title screen's cream
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (!std::strcmp(argv[i], "--at") && i + 1 < argc) std::sscanf(argv[++i], "%d,%d", &px, &py);
    else if (!std::strcmp(argv[i], "--colour") && i + 1 < argc) want = std::strtoul(argv[++i], nullptr, 16);
    else if (!std::strcmp(argv[i], "--settle") && i + 1 < argc) settleMs = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--timeout") && i + 1 < argc) timeoutMs = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--stamp")) stampOnly = true;
  }
  if (i + 1 >= argc) {
    std::fprintf(stderr, "usage: bench_first_frame [--stamp] [--at X,Y] [--colour RRGGBB] [--settle MS] [--timeout MS] -- PROGRAM [ARGS...]\n");
    return 2;
  }
  char** program = argv + i + 1;
  if (stampOnly) {
    std::fprintf(stderr, "exec_monotonic_us=%.0f\n", nowMs() * 1000);
    execvp(program[0], program);
    std::perror("exec");
    return 127;
  }

  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "bench_first_frame: cannot open display\n");
    return 2;
  }
  XSetErrorHandler(ignoreXErrors);
  const Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  // Paint the screen black first: a window that is mapped but not yet drawn shows
  // whatever was there before, e.g. the previous run's frame, which would count.
  GC gc = XCreateGC(dpy, root, 0, nullptr);
  XSetForeground(dpy, gc, BlackPixel(dpy, DefaultScreen(dpy)));
  XSetSubwindowMode(dpy, gc, IncludeInferiors);
  XFillRectangle(dpy, root, gc, 0, 0, static_cast<unsigned>(DisplayWidth(dpy, DefaultScreen(dpy))),
                 static_cast<unsigned>(DisplayHeight(dpy, DefaultScreen(dpy))));
  XFreeGC(dpy, gc);
  XSync(dpy, False);

  const double t0 = nowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(program[0], program);
    std::perror("exec");
    _exit(127);
  }

  Window window = 0;
  double mapped = -1, drawn = -1;
  int maps = 0;
  unsigned long seen = 0;
  while (nowMs() - t0 < timeoutMs && drawn < 0) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == MapNotify && ev.xmap.event == root && !ev.xmap.override_redirect && !window) {
        window = ev.xmap.window;
        mapped = nowMs() - t0;
        ++maps;
      }
      // SDL may replace its window (e.g. to give it an OpenGL visual): follow the new one.
      if ((ev.type == UnmapNotify && ev.xunmap.window == window) ||
          (ev.type == DestroyNotify && ev.xdestroywindow.window == window))
        window = 0;
    }
    if (window) {
      if (XImage* img = XGetImage(dpy, window, px, py, 1, 1, AllPlanes, ZPixmap)) {
        seen = XGetPixel(img, 0, 0) & 0xFFFFFF;
        XDestroyImage(img);
        if (seen == want) drawn = nowMs() - t0;
      }
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "bench_first_frame: %s ended before drawing (status %d)\n", program[0], status);
      return 1;
    }
    if (drawn < 0) usleep(200);
  }
  const long rssFirst = procKb(pid, "status", "VmRSS");
  const long pssFirst = procKb(pid, "smaps_rollup", "Pss");
  usleep(static_cast<useconds_t>(settleMs) * 1000);
  const long rss = procKb(pid, "status", "VmRSS");
  const long pss = procKb(pid, "smaps_rollup", "Pss");
  const long hwm = procKb(pid, "status", "VmHWM");
  const long threads = procKb(pid, "status", "Threads");

  // Events from before the request are not its answer.
  XSync(dpy, False);
  while (XPending(dpy)) {
    XEvent ev;
    XNextEvent(dpy, &ev);
  }
  const double asked = nowMs();
  kill(pid, SIGTERM);
  // Until the process has ended: when its window left the screen (unmapped or destroyed),
  // which is what the user sees of quitting, and when the process itself was gone.
  int status = 0;
  double hidden = -1;
  for (;;) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (hidden < 0 && ((ev.type == UnmapNotify && ev.xunmap.window == window) ||
                         (ev.type == DestroyNotify && ev.xdestroywindow.window == window)))
        hidden = nowMs() - asked;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    usleep(200);
  }
  const double ended = nowMs() - asked;
  if (hidden < 0) hidden = ended;  // the window went with the connection
  XCloseDisplay(dpy);

  std::printf(
      "exec_monotonic_us=%.0f exec_to_map_ms=%.2f maps=%d exec_to_frame_ms=%.2f pixel=%06lx rss_first_kB=%ld pss_first_kB=%ld rss_kB=%ld pss_kB=%ld "
      "hwm_kB=%ld threads=%ld hidden_ms=%.1f quit_ms=%.1f exit=%d\n",
      t0 * 1000, mapped, maps, drawn, seen, rssFirst, pssFirst, rss, pss, hwm, threads, hidden, ended,
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return drawn < 0 ? 1 : 0;
}
