/* Drags files onto the program's window the way a file manager does (the X
 * drag-and-drop protocol, version 5), for the end-to-end tests.
 *
 *   xdnd_drag drop PATH...     enter, hover, drop
 *   xdnd_drag cancel PATH...   enter, hover, leave
 *
 * The target is the top-level window whose class is com.tallyra.app. Exits 0
 * when the window took part (answered the hover; confirmed the drop). */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>

#include "app_window.h"

static Display* dpy;
static Window source;
/* main interns these before the first message goes out; answer_request and wait_for compare
   incoming atoms with them. */
static Atom xdnd_aware, xdnd_selection, xdnd_enter, xdnd_position, xdnd_status, xdnd_drop, xdnd_leave,
    xdnd_finished, xdnd_action_copy, uri_list;
/* The answer to a data request, one line per path. Static storage starts zeroed, so the first
   append_uri finds an empty string. */
static char uris[65536];

static double now(void) {
  struct timeval tv;
  gettimeofday(&tv, NULL);
  return tv.tv_sec + tv.tv_usec / 1e6;
}

/* Adds "file://PATH\r\n" with the path percent-encoded, as file managers send it. */
static void append_uri(const char* path) {
  size_t n = strlen(uris);
  n += (size_t)snprintf(uris + n, sizeof uris - n, "file://");
  for (const unsigned char* c = (const unsigned char*)path; *c && n + 4 < sizeof uris; c++) {
    if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || strchr("/-._~", *c))
      uris[n++] = (char)*c;
    else
      n += (size_t)snprintf(uris + n, sizeof uris - n, "%%%02X", *c);
  }
  uris[n] = '\0';
  snprintf(uris + n, sizeof uris - n, "\r\n");
}

static void send_message(Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = type;
  /* Format 32 means five items passed as C longs, even where a long has 64 bits. */
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  /* With an empty event mask the server delivers the event to the client that created the target
     window. */
  XSendEvent(dpy, target, False, NoEventMask, &event);
  XFlush(dpy);
}

static void answer_request(XSelectionRequestEvent* request) {
  XEvent reply;
  memset(&reply, 0, sizeof reply);
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request->requestor;
  reply.xselection.selection = request->selection;
  reply.xselection.target = request->target;
  reply.xselection.time = request->time;
  /* A property of None tells the requestor that the conversion was refused; it stays so for any
     target but text/uri-list. */
  reply.xselection.property = None;
  if (request->target == uri_list) {
    /* Old clients may send no property; by convention the target atom then names it. */
    Atom property = request->property != None ? request->property : request->target;
    /* The data must be in place before the notify below, because the requestor reads the property
       when that event arrives. */
    XChangeProperty(dpy, request->requestor, property, request->target, 8, PropModeReplace,
                    (unsigned char*)uris, (int)strlen(uris));
    reply.xselection.property = property;
  }
  XSendEvent(dpy, request->requestor, False, NoEventMask, &reply);
  XFlush(dpy);
}

/* Serves data requests until a client message of `type` arrives or time runs out. */
static int wait_for(Atom type, double seconds, XEvent* out) {
  const double deadline = now() + seconds;
  while (now() < deadline) {
    while (XPending(dpy)) {
      XEvent event;
      XNextEvent(dpy, &event);
      /* The window may ask for the data before it sends the awaited message, so requests are
         answered in this same loop; otherwise both sides would wait for each other. */
      if (event.type == SelectionRequest) answer_request(&event.xselectionrequest);
      /* Client messages of another type are dropped here, so a caller must wait for replies in the
         order they come. */
      if (event.type == ClientMessage && event.xclient.message_type == type) {
        if (out) *out = event;
        return 1;
      }
    }
    /* A 10 ms nap between polls keeps the wait from spinning on the processor. */
    struct timeval pause = {0, 10000};
    select(0, NULL, NULL, NULL, &pause);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 3 || (strcmp(argv[1], "drop") != 0 && strcmp(argv[1], "cancel") != 0)) {
    fprintf(stderr, "usage: xdnd_drag drop|cancel PATH...\n");
    return 2;
  }
  dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "xdnd_drag: no display\n");
    return 1;
  }
  for (int i = 2; i < argc; i++) append_uri(argv[i]);
#define ATOM(name) XInternAtom(dpy, name, False)
  xdnd_aware = ATOM("XdndAware");
  xdnd_selection = ATOM("XdndSelection");
  xdnd_enter = ATOM("XdndEnter");
  xdnd_position = ATOM("XdndPosition");
  xdnd_status = ATOM("XdndStatus");
  xdnd_drop = ATOM("XdndDrop");
  xdnd_leave = ATOM("XdndLeave");
  xdnd_finished = ATOM("XdndFinished");
  xdnd_action_copy = ATOM("XdndActionCopy");
  uri_list = ATOM("text/uri-list");

  Window root = DefaultRootWindow(dpy);
  Window target = find_app_window(dpy, root);
  if (!target) {
    fprintf(stderr, "xdnd_drag: no window of class com.tallyra.app\n");
    return 1;
  }
  /* Never mapped: it exists to own the selection and to be the address for the window's replies. */
  source = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
  /* Ownership comes before the enter message, since the window may request the data as soon as it
     hears of the drag. */
  XSetSelectionOwner(dpy, xdnd_selection, source, CurrentTime);

  XWindowAttributes attributes;
  XGetWindowAttributes(dpy, target, &attributes);
  int x = 0, y = 0;
  Window child;
  /* Position messages carry root coordinates, so the centre of the window is translated from its
     own. */
  XTranslateCoordinates(dpy, target, root, attributes.width / 2, attributes.height / 2, &x, &y, &child);

  /* The top byte of the second item holds protocol version 5. Its lowest bit is clear, which says
     that the offered types fit in the three items that follow; here there is one. */
  send_message(target, xdnd_enter, (long)source, 5L << 24, (long)uri_list, None, None);
  XEvent status;
  int accepted = 0;
  for (int i = 0; i < 3; i++) {  /* a few moves, as a hand would make */
    /* x goes in the high 16 bits and y in the low: with x 300, y 200 and i 2 the item is 302 *
       65536 + 200 = 19792072. */
    send_message(target, xdnd_position, (long)source, 0, ((long)(x + i) << 16) | y, CurrentTime,
                 (long)xdnd_action_copy);
    /* Each move waits for its status before the next is sent, as the protocol asks of a source. */
    if (!wait_for(xdnd_status, 5, &status)) {
      fprintf(stderr, "xdnd_drag: the window did not answer the hover\n");
      return 1;
    }
    /* Bit 0 says whether the window would take a drop at this point. Each answer replaces the one
       before, so the last move decides. */
    accepted = status.xclient.data.l[1] & 1;
  }
  if (strcmp(argv[1], "cancel") == 0) {
    send_message(target, xdnd_leave, (long)source, 0, 0, 0, 0);
    /* None is no valid message type, so this runs for the full half second. */
    wait_for(None, 0.5, NULL);  /* keep serving any late data request */
    return 0;
  }
  if (!accepted) {
    fprintf(stderr, "xdnd_drag: the window refused the drop\n");
    return 1;
  }
  send_message(target, xdnd_drop, (long)source, 0, CurrentTime, 0, 0);
  /* The window fetches the URIs after the drop, and that request is served inside this wait. */
  if (!wait_for(xdnd_finished, 5, NULL)) {
    fprintf(stderr, "xdnd_drag: the window did not finish the drop\n");
    return 1;
  }
  return 0;
}
