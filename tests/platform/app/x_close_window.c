/* Asks an X window to close the way a window manager's close button does: a WM_PROTOCOLS
 * ClientMessage carrying WM_DELETE_WINDOW. The client decides what to do with it (unlike
 * XDestroyWindow or XKillClient, which take the window away from it).
 * Usage: x_close_window WINDOW_ID. Exit 0 once the message is sent, 1 if the window does not
 * take part in WM_DELETE_WINDOW, 2 on a bad argument or no display. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: x_close_window WINDOW_ID\n");
        return 2;
    }
    char* end = NULL;
    const unsigned long id = strtoul(argv[1], &end, 0);
    if (!*argv[1] || *end || id == 0) {
        fprintf(stderr, "x_close_window: not a window id: %s\n", argv[1]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "x_close_window: cannot open the display\n");
        return 2;
    }
    const Window window = (Window)id;
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);

    Atom* listed = NULL;
    int count = 0;
    int takesPart = 0;
    if (XGetWMProtocols(display, window, &listed, &count)) {
        for (int i = 0; i < count; ++i)
            if (listed[i] == deleteWindow) takesPart = 1;
        XFree(listed);
    }
    if (!takesPart) {
        fprintf(stderr, "x_close_window: window 0x%lx does not list WM_DELETE_WINDOW in WM_PROTOCOLS\n", id);
        XCloseDisplay(display);
        return 1;
    }

    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)deleteWindow;
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    if (!sent) {
        fprintf(stderr, "x_close_window: cannot send to window 0x%lx\n", id);
        return 2;
    }
    return 0;
}
