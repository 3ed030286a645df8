/* Moves the real X pointer over the program's window and presses or releases
 * its left button, for the end-to-end tests. The events come from the X server
 * (the XTEST extension), so a drag that the page starts runs as a real GTK drag,
 * which WebDriver's simulated input cannot drive.
 *
 *   xtest_pointer move X Y       glide from where the pointer is to (X, Y)
 *   xtest_pointer down [BUTTON]  press a button (1 left, the default; 3 right)
 *   xtest_pointer up [BUTTON]    release it
 *
 * X and Y are in the window's own pixels (the page's client coordinates). The
 * target is the top-level window whose class is com.tallyra.app. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "app_window.h"

static Display* dpy;

static void pause_ms(long ms) {
  struct timespec delay = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&delay, NULL);
}

/* Small steps (at most 40) a few milliseconds apart, so that every widget on the way sees
 * the pointer pass (GTK compresses motion, the page's drag-over needs several). */
static void glide(int to_x, int to_y) {
  Window root_return, child;
  int from_x, from_y, wx, wy;
  unsigned int mask;
  XQueryPointer(dpy, DefaultRootWindow(dpy), &root_return, &child, &from_x, &from_y, &wx, &wy, &mask);
  int dx = to_x - from_x, dy = to_y - from_y;
  int steps = (abs(dx) > abs(dy) ? abs(dx) : abs(dy)) / 4;
  if (steps < 1) steps = 1;
  if (steps > 40) steps = 40;
  for (int i = 1; i <= steps; i++) {
    XTestFakeMotionEvent(dpy, -1, from_x + dx * i / steps, from_y + dy * i / steps, CurrentTime);
    XSync(dpy, False);
    pause_ms(8);
  }
}

int main(int argc, char** argv) {
  const int is_move = argc == 4 && strcmp(argv[1], "move") == 0;
  const int is_button = (argc == 2 || argc == 3) && (strcmp(argv[1], "down") == 0 || strcmp(argv[1], "up") == 0);
  const unsigned int button = argc == 3 ? (unsigned int)atoi(argv[2]) : 1;
  if ((!is_move && !is_button) || button < 1 || button > 3) {
    fprintf(stderr, "usage: xtest_pointer move X Y | down [BUTTON] | up [BUTTON]\n");
    return 2;
  }
  dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "xtest_pointer: no display\n");
    return 1;
  }
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(dpy, &event_base, &error_base, &major, &minor)) {
    fprintf(stderr, "xtest_pointer: the X server has no XTEST extension\n");
    return 1;
  }
  if (is_move) {
    Window target = find_app_window(dpy, DefaultRootWindow(dpy));
    if (!target) {
      fprintf(stderr, "xtest_pointer: no window of class com.tallyra.app\n");
      return 1;
    }
    int root_x, root_y;
    Window child;
    XTranslateCoordinates(dpy, target, DefaultRootWindow(dpy), atoi(argv[2]), atoi(argv[3]), &root_x, &root_y, &child);
    glide(root_x, root_y);
  } else {
    XTestFakeButtonEvent(dpy, button, strcmp(argv[1], "down") == 0, CurrentTime);
    XSync(dpy, False);
  }
  XCloseDisplay(dpy);
  return 0;
}
