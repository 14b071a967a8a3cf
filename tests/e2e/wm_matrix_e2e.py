#!/usr/bin/env python3
"""End to end over a table of desktops (wm_rows.py): each row a desktop in a display of its own, all
rows at once, each column a check of the monitor under it that returns its verdict and figures.
The corners are judged from a picture of the screen: the monitor's client area in the colour its
colour file gives, and its frame's edges where the picture turns to the desktop's background.
A summary table ends the report.

usage: wm_matrix_e2e.py [lumirett binary] [row...]   (or the binary in LUMIRETT_BINARY)"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wm_rows import NEEDS, ROWS, SWAY_RULE, TITLE  # noqa: E402
from wm_buttons import buttons  # noqa: E402
from wm_frames import frame_from_tree, frame_in_picture  # noqa: E402
from wm_session import CLIENT, Failed, Picture, Session, wait_for  # noqa: E402

INFO = "Info zu Lumirett"
COLUMNS = ["start", "u=start", "oben", "top", "late", "above", "desks", "actions", "buttons", "info",
           "close", "shrink"]
REFERENCE_GREEN = (0, 255, 0)
COVER_BLUE = (0, 0, 255)
ROW_SECONDS = 150
HERE = os.path.dirname(os.path.abspath(__file__))
# The dock and the close message use Debian's X11 module for Python (python3-xlib), which only
# Debian's own interpreter finds.
DEBIAN_PYTHON = "/usr/bin/python3"


class Cells:
    """A row's verdicts: each check counts for its column's cell, which fails once a check of it
    failed; a column that does not apply is n.a. with its reason."""

    def __init__(self, row):
        self.row = row
        self.cell = {}
        self.reason = {}
        self.figures = {}
        self.passed = self.failed = 0

    def check(self, column, what, ok, figures=""):
        text = f"{self.row} [{column}] {what}" + (f" ({figures})" if figures else "")
        if not ok and not figures:
            self.figures[column] = what
        if ok:
            self.passed += 1
            print("PASS: " + text, flush=True)
            if self.cell.get(column) != "fail":
                self.cell[column] = "pass"
        else:
            self.failed += 1
            print("FAIL: " + text, flush=True)
            self.cell[column] = "fail"
        if figures:
            self.figures.setdefault(column, figures)
            if not ok:
                self.figures[column] = figures
        return ok

    def na(self, column, reason):
        print(f"N/A:  {self.row} [{column}] {reason}", flush=True)
        if self.cell.get(column) != "fail":
            self.cell[column] = "n.a."
        self.reason[column] = reason


# --- one row ---------------------------------------------------------------------------------------

class RowRun:
    def __init__(self, row, binary, tmp):
        self.row = row
        self.binary = binary
        self.session = Session(row.name, tmp)
        self.cells = Cells(row.name)
        self.tmp = tmp
        self.work = os.path.join(tmp, "run")
        os.makedirs(self.work, exist_ok=True)
        # The window colour, red in the low byte, ended by CR LF.
        with open(os.path.join(self.work, "lumirett.ini"), "wb") as f:
            f.write(b"%d\r\n" % (CLIENT[0] | CLIENT[1] << 8 | CLIENT[2] << 16))
        self.app = None
        self.reference = None  # the desktop's picture without the monitor
        self.other = None  # another program's window, with every function
        self.shots = 0
        self.masks = None  # the panels' areas, while the reference shows the desktop without them

    # --- the program -----------------------------------------------------------------------------

    def launch(self):
        log = os.path.join(self.tmp, "app.log")
        self.app = self.session.spawn([self.binary], log=log, cwd=self.work)
        return bool(wait_for(15, self.monitor)) and bool(wait_for(10, self.frame_known))

    def running(self):
        return self.app is not None and self.app.poll() is None

    def stop_app(self):
        if self.app:
            self.session.stop(self.app)
            self.app = None

    def monitor(self):
        """The monitor window's id, looked up afresh: a program may make its window anew."""
        return self.session.window(TITLE)

    def frame_known(self):
        """The monitor window is framed; where the manager frames no X11 window (sway), viewable."""
        window = self.monitor()
        if window is None:
            return False
        if self.row.name == "sway":
            geometry = self.session.geometry(window)
            return bool(geometry and geometry[4])
        return frame_from_tree(self.session, window) is not None

    # --- pictures --------------------------------------------------------------------------------

    def picture(self):
        if not self.row.shot:
            return None
        self.shots += 1
        path = os.path.join(self.tmp, f"shot{self.shots % 4}.png")
        if not self.session.shot(path, self.row.shot):
            return None
        try:
            return Picture(path)
        except subprocess.CalledProcessError:
            return None

    def settled_picture(self, seconds=10, steady=0.8, empty=False):
        """A picture once the screen and the free room have stayed the same for that many
        seconds of looks; with empty, once the picture shows no window in the monitor's colour (a
        compositor's picture may go on showing a window that has gone)."""
        seen = []

        def same():
            picture = self.picture()
            if empty and picture and picture.box_of(CLIENT):
                seen.clear()
                return None
            key = (picture.data if picture else None, self.session.free_room())
            if seen and seen[0][0] != key:
                seen.clear()
            seen.append((key, picture, time.monotonic()))
            if seen[-1][2] - seen[0][2] >= steady:
                return picture or True
            return None
        found = wait_for(seconds, same)
        return found if isinstance(found, Picture) else (seen[-1][1] if seen else None)

    def frame(self, colour=CLIENT, window=None):
        """The monitor's frame as the user sees it, or as the manager's windows say where no
        picture is taken."""
        if self.row.shot:
            picture = self.picture()
            reference = None if self.row.plain_background else self.reference
            return frame_in_picture(picture, reference, colour, self.masks or (),
                                    self.row.black_shadow, self.row.outline) if picture else None
        window = window or self.monitor()
        return frame_from_tree(self.session, window) if window else None

    # --- the rule --------------------------------------------------------------------------------

    def bottom_right(self, with_struts=False):
        """Whether the visible frame is at the free room's bottom-right corner by the rule: its
        right edge 20 px left of the room's right edge, its bottom edge a caption height above the
        room's bottom; and the figures."""
        frame = self.frame()
        (ax, ay, aw, ah), kind = self.session.free_room(with_struts)
        if not frame:
            return False, f"{self.missing()}; free room {ax},{ay} {aw}x{ah} ({kind})"
        want_right, want_bottom = ax + aw - 20, ay + ah - frame.caption
        figures = (f"{frame}; right edge {frame.right} bottom {frame.bottom}, wanted {want_right}, "
                   f"{want_bottom} in the free room {ax},{ay} {aw}x{ah} ({kind})")
        ok = frame.right == want_right and frame.bottom == want_bottom and frame.ox >= ax and frame.oy >= ay
        return ok, figures

    def missing(self):
        """What shows where the picture shows no frame round the monitor: the X server's
        geometry of its window. The last picture and the reference stay beside the row's files
        (missing.png, missing-reference.png) for a look."""
        last = os.path.join(self.tmp, f"shot{self.shots % 4}.png")
        if os.path.exists(last):
            shutil.copy(last, os.path.join(self.tmp, "missing.png"))
        if self.reference is not None:
            subprocess.run(["convert", "-size", f"{self.reference.width}x{self.reference.height}", "-depth", "8",
                            "rgb:-", os.path.join(self.tmp, "missing-reference.png")], input=self.reference.data)
        window = self.monitor()
        geometry = self.session.geometry(window) if window else None
        where = f"its window at {geometry[0]},{geometry[1]} {geometry[2]}x{geometry[3]}" if geometry else "no window"
        return f"no framed monitor in the picture ({where})"

    def top_left(self):
        """Whether the visible frame is at the free room's top-left, or where the row says its
        manager puts it instead; and the figures."""
        frame = self.frame()
        (ax, ay, aw, ah), kind = self.session.free_room()
        if not frame:
            return False, self.missing()
        wx, wy = (ax + self.row.top_left_at[0], ay + self.row.top_left_at[1]) if self.row.top_left_at else (ax, ay)
        return (frame.ox, frame.oy) == (wx, wy), f"{frame}; wanted {wx},{wy}, the free room's top-left ({kind})"

    def steady_frame(self, seconds=3, colour=CLIENT, window=None):
        """The frame once two looks one after the other saw it at the same place."""
        last = [None]

        def steady():
            before, last[0] = last[0], self.frame(colour, window)
            return last[0] and before and str(before) == str(last[0])
        wait_for(seconds, steady)
        return last[0]

    def steady_if_animated(self, seconds=10):
        """Under a compositor that animates a window's moves, waits until its picture shows the
        monitor's client area and has stayed the same, or the time is up."""
        if not self.row.animates:
            return
        deadline = time.monotonic() + seconds

        def steady():
            picture = self.settled_picture(max(deadline - time.monotonic(), 0.1))
            return isinstance(picture, Picture) and picture.box_of(CLIENT) is not None
        wait_for(seconds, steady)

    def judge(self, seconds, rule):
        """Waits until the rule holds in two looks one after the other that saw the same, and
        gives its last verdict: a manager may draw a frame's border a moment after the window."""
        last = [None]

        def holds():
            before, last[0] = last[0], rule()
            return last[0][0] and before == last[0]
        wait_for(seconds, holds)
        return last[0]

    # --- driving ---------------------------------------------------------------------------------

    def centre(self, window):
        geometry = self.session.geometry(window) if window else None
        if not geometry:
            return None
        x, y, w, h, _ = geometry
        return x + w // 2, y + h // 2

    def pointer(self, x, y):
        """The pointer to a root position: by relative motion under the Wayland compositors, whose
        XWayland does not take a warp, else directly."""
        if self.row.shot in ("weston", "grim") or self.row.name in ("kwin_wayland", "gnome_wayland"):
            out = self.session.run(["xdotool", "getmouselocation", "--shell"])
            here = dict(line.split("=", 1) for line in out.split() if "=" in line)
            if "X" in here:
                self.session.ok(["xdotool", "mousemove_relative", "--", str(x - int(here["X"])),
                                 str(y - int(here["Y"]))])
                return
        self.session.ok(["xdotool", "mousemove", str(x), str(y)])

    def menu_shown(self):
        for window in self.session.windows("--class", "lumirett"):
            out = self.session.run(["xwininfo", "-id", str(window)])
            if "Override Redirect State: yes" in out:
                geometry = self.session.geometry(window)
                if geometry and geometry[2] > 50 and geometry[3] > 50:
                    return True
        return False

    def menu_command(self, key):
        """The menu by a right-click in the monitor, then a key: an access letter or Escape. Under
        weston the click goes where its picture shows the window, which the X server may place
        elsewhere."""
        at = self.centre(self.monitor())
        if self.row.shot == "weston":
            picture = self.picture()
            box = picture and picture.box_of(CLIENT)
            if box:
                at = (box[0] + box[2] // 2, box[1] + box[3] // 2)
        if not at:
            return False
        self.pointer(*at)
        self.session.ok(["xdotool", "click", "3"])
        if not wait_for(3, self.menu_shown):
            print(f"NOTE: {self.row.name}: a right-click at {at} opened no menu; a second one", flush=True)
            self.session.ok(["xdotool", "click", "3"])
            if not wait_for(5, self.menu_shown):
                return False
        self.session.ok(["xdotool", "key", key])
        return bool(wait_for(5, lambda: not self.menu_shown()))

    def open_xmessage(self, name, geometry, colour, text):
        shade = "#%02x%02x%02x" % colour
        proc = self.session.spawn(["xmessage", "-name", name, "-geometry", geometry, "-bg", shade, text])

        def found():
            ids = self.session.windows("--classname", f"^{name}$")
            return ids[0] if ids else None
        window = wait_for(10, found)
        if window and wait_for(10, lambda: frame_from_tree(self.session, window) or self.row.name == "sway"):
            return proc, window
        return proc, None

    def active(self, window):
        value = self.session.numbers("root", "_NET_ACTIVE_WINDOW")
        return bool(value) and value[0] == window

    # --- the columns -----------------------------------------------------------------------------

    def col_late(self):
        """A panel that comes after the monitor: the window ends at the new corner."""
        if "late" in self.row.na:
            self.cells.na("late", self.row.na["late"])
            return
        own = self.row.panel is not None
        if not self.launch():
            self.cells.check("late", "the monitor starts before the panel", False)
            return
        self.steady_if_animated()
        ok, before = self.judge(5, self.bottom_right)
        self.cells.check("late", "before the panel: at the bottom-right", ok, before)
        room_before = self.session.free_room()[0]
        if own:
            self.row.panel(self.session)
            what = "the desktop's panel"
        else:
            self.dock = self.session.spawn([DEBIAN_PYTHON, os.path.join(HERE, "wm_dock.py"), "56"],
                                           log=os.path.join(self.tmp, "dock.log"))
            what = "a dock 56 px high at the bottom"
        changed = wait_for(15, lambda: self.session.free_room()[0] != room_before)
        room, kind = self.session.free_room()
        self.masks = self.session.docks()
        if not changed:
            self.cells.check("late", f"{what} changes the free room", False, f"free room {room} ({kind})")
            return
        self.steady_if_animated()
        ok, figures = self.judge(10, self.bottom_right)
        self.cells.check("late", f"{what} comes: the window ends at the new corner", ok, figures)
        if not own:
            self.session.stop(self.dock)
            wait_for(10, lambda: self.session.free_room()[0] == room_before)
        self.masks = None

    def col_start(self):
        for i in range(1, self.row.starts + 1):
            if not self.launch():
                self.cells.check("start", f"start {i}: the window appears, framed", False)
                return False
            # A compositor may show the window first where it put it, until it is made anew.
            ok, figures = self.judge(10, self.bottom_right)
            self.cells.check("start", f"start {i}: the frame at the bottom-right", ok, figures)
            if i < self.row.starts:
                self.stop_app()
        return True

    def col_corners(self):
        start = self.steady_frame()
        self.menu_command("o")
        ok, figures = self.judge(5, self.top_left)
        if self.row.top_left_at:
            self.cells.na("oben", self.row.top_left_limit)
            self.cells.check("oben", "as the README says, &Oben links: the frame where the manager puts it",
                             ok, figures)
        else:
            self.cells.check("oben", "&Oben links: the frame at the free room's top-left", ok, figures)
        if self.row.top_panel:
            frame = self.frame()
            (ax, ay, aw, ah), kind = self.session.free_room()
            self.cells.check("top", f"&Oben links under a top panel {ay} px high: the frame right below it",
                             bool(frame) and ay > 0 and frame.oy == ay and frame.ox == ax,
                             f"{frame}; wanted {ax},{ay} ({kind})")
        else:
            self.cells.na("top", "no top panel")
        # The desktop as it is now round the bottom-right corner, while the monitor is at the
        # top-left: a panel may have grown there since the reference (Enlightenment's shelf, by the
        # other program's window), and would count as the monitor's frame.
        reference = self.reference
        if ok and self.row.shot and not self.row.plain_background:
            self.reference = self.settled_picture(5) or reference
        self.menu_command("u")

        def back():
            frame = self.frame()
            return bool(frame and start and (frame.ox, frame.oy) == (start.ox, start.oy)), \
                f"{frame}; the start's at {start.ox},{start.oy}" if start else "no start frame"
        ok, figures = self.judge(5, back)
        rule_ok, rule = self.bottom_right()
        self.cells.check("u=start", "&Unten rechts: where the start put it, by the rule", ok and rule_ok,
                         f"{figures}; {rule}")
        self.reference = reference

    def col_above(self):
        session, row = self.session, self.row
        window = self.monitor()
        if row.above != "under":
            state = session.prop(window, "_NET_WM_STATE") or ""
            self.cells.check("above", "the manager gives the monitor the above state", "_NET_WM_STATE_ABOVE" in state,
                             state)
        centre = self.centre(window)
        sw, sh = session.screen_size()
        x = min(max(centre[0] - 250, 0), sw - 560)
        y = min(max(centre[1] - 200, 0), sh - 480)
        cover, cover_id = self.open_xmessage("lumirett-cover", f"500x400+{x}+{y}", COVER_BLUE, "Darüber")
        if not cover_id:
            self.cells.check("above", "a newer window opens", False)
            return
        if row.above == "stack":
            def above_cover():
                stack = session.numbers("root", "_NET_CLIENT_LIST_STACKING") or []
                mine = self.monitor()
                return mine in stack and cover_id in stack and stack.index(mine) > stack.index(cover_id)
            self.cells.na("above", "no picture of this compositor's screen: its stacking order instead")
            self.cells.check("above", "the manager stacks the monitor above the newer window",
                             bool(wait_for(5, above_cover)))
        else:
            def cover_drawn():
                picture = self.picture()
                return picture and picture.box_of(COVER_BLUE) and picture
            picture = wait_for(10, cover_drawn)
            if not picture:
                self.cells.check("above", "a picture shows the newer window", False)
            else:
                seen = picture.pixel(*self.centre(self.monitor()))
                if row.above == "under":
                    self.cells.na("above", row.under)
                    self.cells.check("above", "as the README says, the newer window covers the monitor",
                                     seen == COVER_BLUE, f"{seen} at the monitor's centre")
                else:
                    ok = wait_for(5, lambda: (p := self.picture()) and p.box_of(CLIENT) is not None
                                  and p.pixel(*self.centre(self.monitor())) != COVER_BLUE)
                    self.cells.check("above", "the monitor shows above the newer window", bool(ok),
                                     f"{seen} at the monitor's centre first")
        session.stop(cover)
        wait_for(5, lambda: not session.windows("--classname", "^lumirett-cover$"))

    def col_desks(self):
        session = self.session
        count = session.numbers("root", "_NET_NUMBER_OF_DESKTOPS")
        if not count:
            self.cells.na("desks", "no workspaces (no _NET_NUMBER_OF_DESKTOPS)")
            return
        if count[0] < 2 and not self.row.switch:
            session.ok(["wmctrl", "-n", "2"])
            self.cells.check("desks", "the manager makes a second workspace",
                             bool(wait_for(5, lambda: (session.numbers("root", "_NET_NUMBER_OF_DESKTOPS") or [0])[0] >= 2)))
        window = self.monitor()
        # The manager answers the monitor's ask for every workspace in its own time.
        if not self.row.sticky_desktop:
            wait_for(5, lambda: session.numbers(window, "_NET_WM_DESKTOP") == [0xFFFFFFFF])
        desk = session.numbers(window, "_NET_WM_DESKTOP")
        if self.row.sticky_desktop:
            # The manager's sticky state, then the picture on workspace 2 below, tell; the manager
            # takes the monitor's ask for the state in its own time.
            sticky = wait_for(5, lambda: "_NET_WM_STATE_STICKY" in (session.prop(window, "_NET_WM_STATE") or ""))
            state = session.prop(window, "_NET_WM_STATE") or ""
            self.cells.check("desks", "the manager keeps the monitor on every workspace by its sticky state",
                             bool(sticky),
                             f"{state}; desktop {desk}: {self.row.sticky_desktop}")
        else:
            self.cells.check("desks", "the monitor is on every workspace", desk == [0xFFFFFFFF], f"desktop {desk}")
        before = self.steady_frame()
        if self.row.switch:
            self.row.switch(session, 1)
        else:
            session.ok(["wmctrl", "-s", "1"])
        self.cells.check("desks", "the manager shows workspace 2",
                         bool(wait_for(5, lambda: session.numbers("root", "_NET_CURRENT_DESKTOP") == [1])))
        if self.row.shot:
            def other_gone():
                picture = self.picture()
                return picture and picture.box_of(REFERENCE_GREEN) is None
            self.cells.check("desks", "another program's window is not shown on workspace 2", bool(wait_for(5, other_gone)))
        else:
            self.cells.na("desks", "no picture of this compositor's screen: the desktop number only")
        after = self.steady_frame()
        self.cells.check("desks", "the monitor is shown on workspace 2 at the same place",
                         bool(before and after and (before.ox, before.oy) == (after.ox, after.oy)),
                         f"{after}; before {before.ox},{before.oy}" if before else str(after))
        if self.row.switch:
            self.row.switch(session, 0)
        else:
            session.ok(["wmctrl", "-s", "0"])
        wait_for(5, lambda: session.numbers("root", "_NET_CURRENT_DESKTOP") == [0])

    def col_actions(self):
        session, offers = self.session, self.row.offers
        if offers is None:
            supported = session.prop("root", "_NET_SUPPORTED") or ""
            self.cells.check("actions", "the manager publishes no allowed actions", "_NET_WM_ALLOWED_ACTIONS" not in supported)
            self.cells.na("actions", "no _NET_WM_ALLOWED_ACTIONS")
            return
        mine = session.prop(self.monitor(), "_NET_WM_ALLOWED_ACTIONS") or ""
        theirs = session.prop(self.other, "_NET_WM_ALLOWED_ACTIONS") or "" if self.other else ""
        listed = mine.replace("_NET_WM_ACTION_", "")
        self.cells.check("actions", "a window that has them may be minimized and maximized",
                         "_MINIMIZE" in theirs and "_MAXIMIZE_HORZ" in theirs)
        self.cells.check("actions", "the monitor may be closed and moved", "_CLOSE" in mine and "_MOVE" in mine, listed)
        for action in ("MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"):
            has = f"_NET_WM_ACTION_{action}" in mine.replace(",", " ").split() or f"_NET_WM_ACTION_{action}," in mine \
                or mine.endswith(f"_NET_WM_ACTION_{action}")
            if action in offers.split():
                self.cells.check("actions", f"as by design, {action} offered for the monitor", has, listed)
            else:
                self.cells.check("actions", f"no {action} for the monitor", not has, listed)

    def col_buttons(self):
        caption = self.row.caption
        if caption is None:
            self.cells.na("buttons", self.row.na.get("buttons", "no caption buttons compared here (no picture of the "
                                                   "screen, or no caption of the manager's own)"))
            return
        kind, _, count = caption.partition(":")
        count = int(count or 3)
        mine = self.steady_frame()
        theirs = self.steady_frame(colour=REFERENCE_GREEN, window=self.other)
        if not mine or not theirs:
            self.cells.check("buttons", "both captions in the picture", False)
            return
        # Each caption is taken while its window is active: a click on it activates it.
        for frame, window in ((theirs, self.other), (mine, self.monitor())):
            self.pointer(frame.cx + frame.cw // 2, frame.oy + max(frame.caption // 2, 1))
            self.session.ok(["xdotool", "click", "1"])
            if self.row.shot != "weston":
                wait_for(5, self.active, window)
            if window == self.other:
                shot = self.settled_picture(3)
                if shot:
                    shutil.copy(shot.path, os.path.join(self.tmp, "reference.png"))
        shot = self.settled_picture(3)
        if not shot or not os.path.exists(os.path.join(self.tmp, "reference.png")):
            self.cells.check("buttons", "pictures of both captions", False)
            return
        bars = os.path.join(self.tmp, "bars.png")
        rx, ry, rw, rh = theirs.cx, theirs.oy, theirs.cw, theirs.caption
        subprocess.run(["convert", shot.path, "(", os.path.join(self.tmp, "reference.png"), "-crop",
                        f"{rw}x{rh}+{rx}+{ry}", ")", "-geometry", f"+{rx}+{ry}", "-composite", bars], check=False)
        seen = buttons(bars, (rx, ry, rw, rh), (mine.cx, mine.oy, mine.cw, mine.caption), count)
        self.cells.check("buttons", "the monitor's caption shows the close button", seen.get("close") == "yes", str(seen))
        if kind == "all":
            self.cells.check("buttons", "as by design, and the maximize and minimize buttons too",
                             seen.get("maximize") == "yes" and seen.get("minimize") == "yes", str(seen))
        elif kind == "minimize":
            self.cells.check("buttons", "as the README says, the minimize button but not the maximize button",
                             seen.get("maximize") == "no" and seen.get("minimize") == "yes", str(seen))
        else:
            self.cells.check("buttons", "and neither the maximize nor the minimize button",
                             "yes" not in (seen.get("maximize"), seen.get("minimize")), str(seen))

    def col_info(self):
        session = self.session
        self.menu_command("d")
        info = wait_for(10, session.window, INFO)
        if not self.cells.check("info", "&DRAL-Info opens the info window", bool(info)):
            return

        def centred():
            frame = frame_from_tree(session, info)
            if not frame:
                return False, "no framed info window"
            sw, sh = session.screen_size()
            dx, dy = 2 * frame.ox + frame.ow - sw, 2 * frame.oy + frame.oh - sh
            return abs(dx) <= 2 and abs(dy) <= 2, f"{frame}; centre off by {dx // 2},{dy // 2} on {sw}x{sh}"
        ok, figures = self.judge(5, centred)
        self.cells.check("info", "the info window is centred on the screen", ok, figures)
        self.focus(info)
        session.ok(["xdotool", "key", "Escape"])
        self.cells.check("info", "Escape closes it", bool(wait_for(5, lambda: not session.window(INFO))))

    def focus(self, window):
        at = self.centre(window)
        if at:
            self.pointer(*at)
        if self.row.shot == "weston":
            # Weston gives an X11 window the keyboard when it maps it or when it is clicked, and
            # may have given it back to the monitor.
            has = lambda: self.session.run(["xdotool", "getwindowfocus"]).strip() == str(window)  # noqa: E731
            if not wait_for(2, has):
                self.session.ok(["xdotool", "click", "1"])
                wait_for(5, has)
            return
        has = lambda: self.session.run(["xdotool", "getwindowfocus"]).strip() == str(window)  # noqa: E731
        self.session.ok(["xdotool", "windowactivate", str(window)])
        if not wait_for(5, lambda: self.active(window) and has()):
            self.session.ok(["xdotool", "windowfocus", str(window)])
            wait_for(3, has)

    def info_then_end(self, how):
        session = self.session
        info = wait_for(10, session.window, INFO)
        self.cells.check("close", f"{how} shows the info window first", bool(info))
        self.cells.check("close", f"{how}: the program waits for it", self.running())
        if info:
            self.focus(info)
        session.ok(["xdotool", "key", "Return"])
        ended = wait_for(5, lambda: not self.running())
        if not ended and info and session.window(INFO):
            # A manager may keep the keyboard from a new window (weston moves it by its own
            # rules); the report says when a key went elsewhere and the info window had to be
            # clicked for it.
            print(f"NOTE: {self.row.name}: Return did not reach the info window; a click on it and Return again",
                  flush=True)
            at = self.centre(info)
            if at:
                self.pointer(*at)
                session.ok(["xdotool", "click", "1"])
            session.ok(["xdotool", "key", "Return"])
            ended = wait_for(10, lambda: not self.running())
        if self.cells.check("close", f"{how}: the program ends once the info window is closed", bool(ended)):
            self.cells.check("close", f"{how}: exit code 0", self.app.returncode == 0, f"exit code {self.app.returncode}")
            self.app = None
        else:
            self.stop_app()

    def col_close(self):
        window = self.monitor()
        if "_NET_CLOSE_WINDOW" in (self.session.prop("root", "_NET_SUPPORTED") or ""):
            self.session.ok(["wmctrl", "-i", "-c", str(window)])
        else:
            self.session.ok([DEBIAN_PYTHON, os.path.join(HERE, "wm_dock.py"), "--delete", str(window)])
        self.info_then_end("a close by the manager")

    def col_end(self):
        if not self.running() and not self.launch():
            self.cells.check("close", "the monitor starts again", False)
            return
        # Once the window has gone to its corner: a window made anew takes no click meanwhile.
        self.judge(5, self.bottom_right)
        self.menu_command("e")
        self.info_then_end("&Ende")

    def screen_mode(self, size):
        session = self.session
        out = session.run(["xrandr"])
        output = next((line.split()[0] for line in out.splitlines() if " connected" in line), None)
        if not output:
            return False
        if f"   {size} " not in out:
            w, h = size.split("x")
            session.ok(["xrandr", "--newmode", size, "40", w, "0", "0", "0", h, "0", "0", "0"])
            session.ok(["xrandr", "--addmode", output, size])
        # Asked again until the screen has that size and the manager's free room fits it: a
        # desktop's own display settings may change the screen at the same moment, which fails the
        # request or takes the screen back.
        return bool(wait_for(10, lambda: session.ok(["xrandr", "--output", output, "--mode", size])
                             and self.screen_is(size)))

    def screen_is(self, size):
        sw, sh = self.session.screen_size()
        (ax, ay, aw, ah), _ = self.session.free_room()
        w, h = map(int, size.split("x"))
        return (sw, sh) == (w, h) and ax + aw <= w and ay + ah <= h

    def panel_margins(self):
        """How far the free room keeps from each edge of the screen (left, top, right, bottom)."""
        sw, sh = self.session.screen_size()
        (ax, ay, aw, ah), _ = self.session.free_room()
        return ax, ay, sw - ax - aw, sh - ay - ah

    def laid_out_picture(self, margins):
        """The desktop's settled picture once its panels keep the same room as before the change
        of the screen's size and the compositor has drawn the whole screen anew: muffin may go on
        showing the top-left of the larger screen's last picture, windows long closed included,
        until something is drawn over it; xrefresh maps a window over the whole screen and takes
        it away."""
        wait_for(10, lambda: self.panel_margins() == margins)
        self.session.ok(["xrefresh"])
        return self.settled_picture(empty=True)

    def col_shrink(self):
        # The desktop's picture on the smaller screen, before the monitor starts again.
        self.stop_app()
        margins = self.panel_margins()
        self.screen_mode("800x600")
        small = self.laid_out_picture(margins)
        self.screen_mode("1280x1024")
        self.reference, large = self.laid_out_picture(margins), self.reference
        if not self.launch():
            self.cells.check("shrink", "the monitor starts again", False)
            return
        self.judge(5, self.bottom_right)
        self.cells.check("shrink", "the screen shrinks to 800x600", self.screen_mode("800x600"),
                         f"screen {self.session.screen_size()}, free room {self.session.free_room()}")
        self.reference = small
        # The panels may have moved after the picture of the smaller screen was taken.
        self.masks = self.session.docks()
        ok, figures = self.judge(5, lambda: self.bottom_right(with_struts=True))
        self.masks = None
        self.reference = large
        self.cells.check("shrink", "the window comes back at the new bottom-right", ok, figures)
        self.screen_mode("1280x1024")
        self.judge(5, self.bottom_right)

    # --- the row ---------------------------------------------------------------------------------

    def run(self):
        row = self.row
        t0 = time.monotonic()
        # A desktop that does not come up is started once more, in a session of its own, before
        # the row fails: its start is the desktop's own, before the monitor runs in it.
        for attempt in (1, 2):
            session = self.session
            problem, name = None, None
            try:
                row.start(session)
            except (Failed, OSError) as error:
                problem = (f"{row.name} starts here: {error}", tail(session.manager_log))
            if not problem:
                name = wait_for(25, lambda: (n := session.manager_name())
                                and any(n.startswith(m) for m in row.manager.split("|")) and n)
                if not name:
                    problem = (f"{row.desktop} starts here",
                               f"manager {session.manager_name()!r}; {tail(session.manager_log)}")
            if not problem:
                break
            if attempt == 2:
                self.cells.check("start", problem[0], False, problem[1])
                return
            print(f"NOTE: {row.name}: {problem[0]}; starting the desktop once more", flush=True)
            session.close()
            self.session = Session(row.name, os.path.join(self.tmp, "again"))
        print(f"      {row.name}: {name} on {session.env['DISPLAY']} after {time.monotonic() - t0:.1f} s", flush=True)
        if row.name == "sway":
            self.sway_rule()
        if row.name == "gnome_x11":
            self.leave_overview()
        if row.ready and not wait_for(20, row.ready, self):
            self.cells.check("start", f"{row.desktop} shows its desktop", False)
        if row.panel_at_start:
            sw, sh = session.screen_size()
            if not wait_for(20, lambda: session.free_room()[0] != (0, 0, sw, sh)):
                self.cells.check("start", "the desktop's panel reserves its room", False, str(session.free_room()))
        self.reference = self.settled_picture()
        self.col_late()
        self.stop_app()
        self.reference = self.settled_picture(empty=True)
        if not self.col_start():
            return
        proc, self.other = self.open_xmessage("lumirett-reference", "300x80+500+420", REFERENCE_GREEN, "Alle Knöpfe")
        if not self.other:
            self.cells.check("start", "another program's window opens", False)
        # Each column in turn, but those the desktop cannot serve; the other program's window
        # goes before the screen shrinks: it would lie beside the monitor's frame there.
        for columns, function in ((["buttons"], self.col_buttons), (["oben", "top", "u=start"], self.col_corners),
                                  (["above"], self.col_above), (["desks"], self.col_desks),
                                  (["actions"], self.col_actions), (["info"], self.col_info),
                                  (["close"], self.col_close), ([], lambda: session.stop(proc)),
                                  (["shrink"], self.col_shrink), (["menu"], self.col_end)):
            served = [c for c in columns if c not in row.na]
            for column in columns:
                if column in row.na and column != "menu":
                    self.cells.na(column, row.na[column])
            if served or not columns:
                function()
        print(f"      {row.name}: the row took {time.monotonic() - t0:.1f} s", flush=True)

    def leave_overview(self):
        """GNOME Shell starts in its overview, which shows each window smaller than it is, and
        Escape leaves it: a window of another program shows at its size once it is left."""
        proc, probe = self.open_xmessage("lumirett-probe", "200x100+100+300", REFERENCE_GREEN, "Probe")

        def full_size():
            picture, geometry = self.picture(), self.session.geometry(probe)
            box = picture and picture.box_of(REFERENCE_GREEN)
            return bool(box and geometry and box[2:] == geometry[2:4])
        left = False
        for _ in range(5):
            if probe is None or wait_for(2, full_size):
                left = True
                break
            self.session.ok(["xdotool", "key", "Escape"])
        self.cells.check("start", "GNOME Shell leaves its overview", left)
        self.session.stop(proc)
        wait_for(5, lambda: not self.session.windows("--classname", "^lumirett-probe$"))

    def sway_rule(self):
        """The rule sway's users write, with the place of the bottom-right corner on this screen:
        the window's size from a first start, floating, and sway's frame round it."""
        path = os.path.join(self.session.env["XDG_CONFIG_HOME"], "sway/config")
        probe = SWAY_RULE.replace("move absolute position {x} {y}", "move absolute position 0 0")
        with open(path, "a") as f:
            f.write(probe)
        self.session.ok(["swaymsg", "reload"])
        if self.launch():
            frame = frame_in_picture(self.settled_picture(), None, CLIENT)
            self.stop_app()
            if frame:
                sw, sh = self.session.screen_size()
                rule = SWAY_RULE.format(x=sw - 20 - frame.ow, y=sh - frame.caption - frame.oh)
                text = open(path).read().replace(probe, rule)
                with open(path, "w") as f:
                    f.write(text)
                self.session.ok(["swaymsg", "reload"])
                print(f"      sway: {rule.strip()}", flush=True)


def tail(path, lines=8):
    try:
        return " | ".join(open(path, errors="replace").read().splitlines()[-lines:])
    except OSError:
        return ""


# --- the table -------------------------------------------------------------------------------------

def row_main(name, binary, result):
    row = next(r for r in ROWS if r.name == name)
    tmp = tempfile.mkdtemp(prefix=f"lumirett-matrix-{name}-")
    run = RowRun(row, binary, tmp)
    try:
        run.run()
    except Exception as error:  # a broken row still writes its cells
        run.cells.check("start", f"the row ended early: {type(error).__name__}: {error}", False)
    finally:
        run.stop_app()
        run.session.close()
        for report, text in run.session.sanitizer_reports():
            print(text)
            run.cells.check("start", f"no sanitizer report ({report})", False)
        keep = os.environ.get("LUMIRETT_MATRIX_KEEP")
        if keep:  # the row's files, for a look at its pictures and logs
            try:
                shutil.copytree(tmp, os.path.join(keep, name), dirs_exist_ok=True)
            except shutil.Error:
                pass  # sockets and the like
        shutil.rmtree(tmp, ignore_errors=True)
    with open(result, "w") as f:
        json.dump({"cell": run.cells.cell, "reason": run.cells.reason, "figures": run.cells.figures,
                   "passed": run.cells.passed, "failed": run.cells.failed}, f)


def run_rows(rows, binary):
    """Runs the rows at once, each in a process and displays of its own, and gives their cells."""
    t0 = time.monotonic()
    tmp = tempfile.mkdtemp(prefix="lumirett-matrix-")
    procs = {}
    for row in rows:
        out = open(os.path.join(tmp, f"{row.name}.out"), "w")
        procs[row.name] = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--row", row.name, binary,
                                            os.path.join(tmp, f"{row.name}.json")], stdout=out,
                                           stderr=subprocess.STDOUT, start_new_session=True)
    results = {}
    for row in rows:
        proc = procs[row.name]
        try:
            proc.wait(max(ROW_SECONDS - (time.monotonic() - t0), 1))
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, 15)
            proc.wait()
        print(f"=== {row.name}")
        print(open(os.path.join(tmp, f"{row.name}.out"), errors="replace").read(), end="")
        try:
            results[row.name] = json.load(open(os.path.join(tmp, f"{row.name}.json")))
        except (OSError, ValueError):
            results[row.name] = {"cell": {}, "reason": {}, "figures": {}, "passed": 0, "failed": 1}
            print(f"FAIL: {row.name} ended without its cells (exit code {proc.returncode})")
    shutil.rmtree(tmp, ignore_errors=True)
    return results


def table_main(binary, names):
    missing = [tool for tool in ("Xvfb", "xdotool", "xprop", "xwininfo", "xmessage", "xrandr", "wmctrl", "import",
                                 "convert", "dbus-daemon", "gsettings", "xsetroot")
               if not shutil.which(tool)]
    if missing:
        print(f"SKIP: missing {' '.join(missing)} (scripts/deps.sh test)")
        return 77
    rows = [r for r in ROWS if not names or r.name in names]
    lacking = sorted({f"{tool} (Debian package {package})" for r in rows for tool, package in NEEDS[r.name]
                      if not shutil.which(tool)})
    if lacking:
        print("SKIP: missing " + ", ".join(lacking) + " (scripts/deps.sh test installs them)")
        return 77
    t0 = time.monotonic()
    results = run_rows(rows, binary)
    # A row with a failed check runs once more, alone of the rows that passed: a check that fails
    # again fails the matrix, and one that passed the second time is named, so that an
    # intermittent fault stays in sight without ending the run.
    again = [row for row in rows if results[row.name]["failed"]]
    if again:
        print(f"NOTE: running again: {' '.join(row.name for row in again)}", flush=True)
        retried = run_rows(again, binary)
        for row in again:
            if not retried[row.name]["failed"]:
                print(f"NOTE: {row.name} failed the first time and passed again: "
                      + "; ".join(f"{c}: {f}" for c, f in results[row.name]["figures"].items()
                                  if results[row.name]["cell"].get(c) == "fail"))
            results[row.name] = retried[row.name]
    passed = sum(results[row.name]["passed"] for row in rows)
    failed = sum(results[row.name]["failed"] for row in rows)
    print()
    print("Summary (pass, FAIL, n.a.):")
    print(f"{'desktop':<14}" + "".join(f" {c:<8}" for c in COLUMNS))
    notes = []
    for row in rows:
        cell = results[row.name]["cell"]
        line = f"{row.name:<14}"
        for column in COLUMNS:
            value = cell.get(column, "fail")
            line += f" {('FAIL' if value == 'fail' else value):<8}"
            if value == "fail":
                notes.append(f"  {row.name} {column}: FAIL: {results[row.name]['figures'].get(column, '')}")
            elif column in results[row.name]["reason"]:
                notes.append(f"  {row.name} {column}: n.a.: {results[row.name]['reason'][column]}")
        print(line)
    print("\n".join(notes))
    print(f"the matrix took {time.monotonic() - t0:.0f} s")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--row":
        row_main(sys.argv[2], sys.argv[3], sys.argv[4])
        sys.exit(0)
    binary = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("LUMIRETT_BINARY", "")
    if not binary or not os.access(binary, os.X_OK):
        print("usage: wm_matrix_e2e.py <lumirett binary> [row...] (or LUMIRETT_BINARY)", file=sys.stderr)
        sys.exit(2)
    sys.exit(table_main(os.path.abspath(binary), sys.argv[2:]))
