// What a window sends to the X server, seen from outside the program: the damage rectangles
// (XDamage) of a window and its children over a stretch of time, optionally after a key pressed
// through XTest at its start. Used by the window test of partial repaints.
//
// usage: damage_probe WINDOW MILLISECONDS [KEYSYM]
// Prints one line per damage rectangle: "ms x y w h", ms counted from the start (from the key
// when one is given), x and y relative to WINDOW.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double nowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }  // a child may go while it is watched

// Watches the window and every window below it.
void watch(Display* dpy, Window w, std::vector<Window>& all) {
  XDamageCreate(dpy, w, XDamageReportRawRectangles);
  all.push_back(w);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned n = 0;
  if (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n; ++i) watch(dpy, children[i], all);
    if (children) XFree(children);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: damage_probe WINDOW MILLISECONDS [KEYSYM]\n");
    return 2;
  }
  const Window top = std::strtoul(argv[1], nullptr, 0);
  const double span = std::atof(argv[2]);
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  XSetErrorHandler(ignoreErrors);
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
    std::fprintf(stderr, "the display has no DAMAGE extension\n");
    return 2;
  }
  std::vector<Window> all;
  watch(dpy, top, all);
  XSync(dpy, False);
  while (XPending(dpy)) {  // what was pending before the start
    XEvent e;
    XNextEvent(dpy, &e);
  }
  const double start = nowMs();
  if (argc > 3) {
    const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(argv[3]));
    if (!code) {
      std::fprintf(stderr, "unknown key %s\n", argv[3]);
      return 2;
    }
    XTestFakeKeyEvent(dpy, code, True, 0);
    XTestFakeKeyEvent(dpy, code, False, 0);
    XFlush(dpy);
  }
  const int fd = ConnectionNumber(dpy);
  for (;;) {
    const double left = start + span - nowMs();
    if (left <= 0) break;
    if (!XPending(dpy)) {
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, static_cast<int>(left) + 1);
      if (!XPending(dpy)) continue;
    }
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type != damageEvent + XDamageNotify) continue;
    const auto* d = reinterpret_cast<const XDamageNotifyEvent*>(&e);
    // The rectangle in the top window's coordinates.
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, d->drawable, top, d->area.x, d->area.y, &x, &y, &child);
    std::printf("%.1f %d %d %d %d\n", nowMs() - start, x, y, d->area.width, d->area.height);
  }
  XCloseDisplay(dpy);
  return 0;
}
