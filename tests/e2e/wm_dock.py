#!/usr/bin/env python3
"""Another program's windows for the window manager matrix: a dock across the screen's bottom that
reserves its height (_NET_WM_STRUT_PARTIAL), as a panel does, in the matrix's background colour so
that a frame beside it ends in the picture where it ends; or, with --delete <id>, the message
a window manager's close button sends a window (WM_DELETE_WINDOW).

usage: wm_dock.py <height> | wm_dock.py --delete <window id>"""

import sys

from Xlib import X, display
from Xlib.protocol import event


def delete(window_id):
    d = display.Display()
    window = d.create_resource_object("window", window_id)
    protocols = d.intern_atom("WM_PROTOCOLS")
    message = event.ClientMessage(window=window, client_type=protocols,
                                  data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    window.send_event(message)
    d.flush()


def dock(height):
    d = display.Display()
    screen = d.screen()
    width, bottom = screen.width_in_pixels, screen.height_in_pixels
    window = screen.root.create_window(0, bottom - height, width, height, 0, screen.root_depth,
                                       background_pixel=0x808040)
    atom = d.intern_atom
    window.set_wm_name("lumirett-dock")
    window.set_wm_class("lumirett-dock", "lumirett-dock")
    window.change_property(atom("_NET_WM_WINDOW_TYPE"), atom("ATOM"), 32, [atom("_NET_WM_WINDOW_TYPE_DOCK")])
    window.change_property(atom("_NET_WM_DESKTOP"), atom("CARDINAL"), 32, [0xFFFFFFFF])
    window.change_property(atom("_NET_WM_STRUT"), atom("CARDINAL"), 32, [0, 0, 0, height])
    window.change_property(atom("_NET_WM_STRUT_PARTIAL"), atom("CARDINAL"), 32,
                           [0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1])
    window.map()
    d.flush()
    while True:
        d.next_event()


if __name__ == "__main__":
    if sys.argv[1] == "--delete":
        delete(int(sys.argv[2], 0))
    else:
        dock(int(sys.argv[1]))
