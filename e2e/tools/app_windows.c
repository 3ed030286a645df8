/* Prints the title of each of the program's viewable top-level windows (the
 * main window and any dialog it shows), one per line, for the end-to-end tests
 * that must wait for a window to appear instead of sleeping.
 *
 *   app_windows      e.g. "Tallyra" and, while the save dialog is open, "Save"
 *
 * The windows are those whose class is com.tallyra.app. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <string.h>

static void print_app_windows(Display* dpy, Window w) {
  XClassHint hint;
  if (XGetClassHint(dpy, w, &hint)) {
    int match = hint.res_class && strcmp(hint.res_class, "com.tallyra.app") == 0;
    XFree(hint.res_name);
    XFree(hint.res_class);
    XWindowAttributes attributes;
    char* name = NULL;
    if (match && XGetWindowAttributes(dpy, w, &attributes) && attributes.map_state == IsViewable &&
        XFetchName(dpy, w, &name) && name) {
      printf("%s\n", name);
      XFree(name);
    }
  }
  Window root, parent, *children = NULL;
  unsigned int count = 0;
  if (XQueryTree(dpy, w, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; i++) print_app_windows(dpy, children[i]);
    if (children) XFree(children);
  }
}

int main(void) {
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "app_windows: no display\n");
    return 1;
  }
  print_app_windows(dpy, DefaultRootWindow(dpy));
  XCloseDisplay(dpy);
  return 0;
}
