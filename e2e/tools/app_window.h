// The app's main window on the X server, found by its window class: shared by
// the test tools that act on it.
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <string.h>

// The first viewable window below `w` (depth first) whose class is the app's.
static Window find_app_window(Display* dpy, Window w) {
  XClassHint hint;
  if (XGetClassHint(dpy, w, &hint)) {
    int match = hint.res_class && strcmp(hint.res_class, "com.tallyra.app") == 0;
    XFree(hint.res_name);
    XFree(hint.res_class);
    XWindowAttributes attributes;
    if (match && XGetWindowAttributes(dpy, w, &attributes) && attributes.map_state == IsViewable &&
        attributes.width > 100)
      return w;
  }
  Window root, parent, *children = NULL;
  unsigned int count = 0;
  Window found = None;
  if (XQueryTree(dpy, w, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !found; i++) found = find_app_window(dpy, children[i]);
    if (children) XFree(children);
  }
  return found;
}
