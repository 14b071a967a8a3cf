"""One row's desktop session for the window manager matrix: its processes and environment, waiting
for states, the X tools it calls, and the pictures of the screen that the corner checks read."""

import fcntl
import os
import re
import shutil
import signal
import subprocess
import time

# The root window's colour where the desktop draws no background of its own, and the colour the
# monitor's window takes from its colour file: no manager here draws either in its frames.
BACKGROUND = (128, 128, 64)
CLIENT = (18, 228, 154)


def wait_for(seconds, predicate, *args):
    """Polls the predicate until it is true or the time is up: after 20 ms first, then twice as
    long each time up to 100 ms. Returns its last value."""
    deadline = time.monotonic() + seconds
    pause = 0.02
    while True:
        value = predicate(*args)
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(pause)
        pause = min(pause * 2, 0.1)


class Failed(Exception):
    """The session could not be set up; the message says what is missing."""


class Session:
    """The processes, variables and folders of one row; everything started is ended by close()."""

    def __init__(self, name, tmp):
        self.name = name
        self.tmp = tmp
        self.procs = []
        self.locks = []
        home = os.path.join(tmp, "home")
        runtime = os.path.join(tmp, "runtime")
        for folder in (home, os.path.join(tmp, "config")):
            os.makedirs(folder, exist_ok=True)
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM",
                            "DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS", "XAUTHORITY")}
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(tmp, "config"), XDG_RUNTIME_DIR=runtime,
                   NO_AT_BRIDGE="1", GSETTINGS_BACKEND="keyfile", QT_SCALE_FACTOR="1",
                   LC_ALL="C.UTF-8")
        # Under a sanitizer build every report goes to a file of its own here, so that a report
        # from a program the row ends still fails the row (sanitizer_reports).
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if env.get(name):
                env[name] += ":log_path=" + os.path.join(tmp, "sanitizer")
        self.env = env
        self.manager_log = os.path.join(tmp, "manager.log")

    # --- processes ---------------------------------------------------------------------------

    def spawn(self, argv, log=None, env=None, **kwargs):
        out = open(log or os.path.join(self.tmp, "spawn.log"), "ab")
        proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                env=env or self.env, start_new_session=True, **kwargs)
        out.close()
        self.procs.append(proc)
        return proc

    def run(self, argv, timeout=10, input=None):
        """A tool's standard output, or "" when it fails or takes too long."""
        try:
            done = subprocess.run(argv, env=self.env, capture_output=True, timeout=timeout,
                                  input=input)
        except (subprocess.TimeoutExpired, OSError):
            return ""
        return done.stdout.decode(errors="replace") if done.returncode == 0 else ""

    def ok(self, argv, timeout=10):
        try:
            return subprocess.run(argv, env=self.env, capture_output=True,
                                  timeout=timeout).returncode == 0
        except (subprocess.TimeoutExpired, OSError):
            return False

    def stop(self, proc):
        if proc.poll() is None:
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                proc.wait(3)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
        # What the process started and left in its group goes with it: sway's helper that starts
        # XWayland, and XWayland itself, keep SIGTERM blocked as sway's event loop has it. Left
        # behind, each held a display number; once :1 to :32 were held, sway found no display
        # for its XWayland.
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass

    def sanitizer_reports(self):
        """The sanitizer reports the row's programs wrote, as (file name, text)."""
        return [(f, open(os.path.join(self.tmp, f), errors="replace").read())
                for f in sorted(os.listdir(self.tmp)) if f.startswith("sanitizer.")]

    def close(self):
        for proc in reversed(self.procs):
            self.stop(proc)
        for lock in self.locks:
            lock.close()

    # --- buses and displays ------------------------------------------------------------------

    def session_bus(self):
        address_file = os.path.join(self.tmp, "bus-address")
        self.spawn(["sh", "-c", f"exec dbus-daemon --session --nofork --print-address=1 >{address_file}"])
        if not wait_for(5, lambda: os.path.getsize(address_file) > 0 if os.path.exists(address_file) else False):
            raise Failed("no D-Bus session bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = open(address_file).read().strip()

    def system_bus(self):
        """A bus of the row's own in the system bus's place, for the services that want one."""
        config = os.path.join(self.tmp, "system-bus.conf")
        with open(config, "w") as f:
            f.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"'
                    ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
                    "<busconfig><type>system</type>"
                    f"<listen>unix:path={self.tmp}/system_bus_socket</listen>"
                    "<auth>EXTERNAL</auth>"
                    '<policy context="default"><allow send_destination="*" eavesdrop="true"/>'
                    '<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>\n')
        self.spawn(["dbus-daemon", f"--config-file={config}", "--nofork"])
        socket = os.path.join(self.tmp, "system_bus_socket")
        if not wait_for(5, os.path.exists, socket):
            raise Failed("no private system bus")
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = f"unix:path={socket}"

    def xvfb(self, size="1280x1024"):
        """An X server of the row's own on the first free display from :200 on: a display is
        taken by holding its lock file here, so that rows started at once never share one."""
        for number in range(200, 400):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            lock = open(f"/tmp/lumirett-matrix-display-{number}.lock", "w")
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except OSError:
                lock.close()
                continue
            proc = self.spawn(["Xvfb", f":{number}", "-screen", "0", f"{size}x24", "-dpi", "96",
                               "-nolisten", "tcp", "-noreset"], log=os.path.join(self.tmp, "xvfb.log"))
            if wait_for(10, lambda: os.path.exists(f"/tmp/.X11-unix/X{number}") or proc.poll() is not None) \
                    and proc.poll() is None:
                self.locks.append(lock)
                self.env["DISPLAY"] = f":{number}"
                self.env["QT_QPA_PLATFORM"] = "xcb"
                if wait_for(5, self.ok, ["xprop", "-root", "_NET_SUPPORTED"]) is not None:
                    return
            lock.close()
        raise Failed("no free X display from :200 to :399")

    # --- properties --------------------------------------------------------------------------

    def prop(self, window, name):
        """The value of a window's property as xprop prints it after " = ", or None."""
        out = self.run(["xprop", "-id" if window != "root" else "-root", *(
            [str(window)] if window != "root" else []), name])
        match = re.search(r"(?:=|window id #)\s*(.*)", out)
        return match.group(1).strip() if match else None

    def numbers(self, window, name):
        value = self.prop(window, name)
        if value is None:
            return None
        return [int(n, 0) for n in re.findall(r"0x[0-9a-fA-F]+|-?\d+", value)]

    def manager_name(self):
        check = self.numbers("root", "_NET_SUPPORTING_WM_CHECK")
        if not check:
            return ""
        name = self.prop(check[0], "_NET_WM_NAME")
        return name.strip('"') if name else ""

    def screen_size(self):
        out = self.run(["xwininfo", "-root"])
        w = re.search(r"^\s+Width: (\d+)", out, re.M)
        h = re.search(r"^\s+Height: (\d+)", out, re.M)
        return (int(w.group(1)), int(h.group(1))) if w and h else (0, 0)

    def geometry(self, window):
        """x, y, width, height of a window's area in root coordinates, and whether it is viewable."""
        out = self.run(["xwininfo", "-id", str(window)])
        values = [re.search(p, out, re.M) for p in (r"Absolute upper-left X:\s+(-?\d+)",
                                                     r"Absolute upper-left Y:\s+(-?\d+)",
                                                     r"^\s+Width: (\d+)", r"^\s+Height: (\d+)")]
        if not all(values):
            return None
        return tuple(int(v.group(1)) for v in values) + ("IsViewable" in out,)

    def windows(self, *search):
        """The visible windows that match. xdotool walks the window tree and ends with an X error
        where a window it reached is gone before it asks about it (a menu, a manager's frame): the
        search is made again then, as its answer says nothing of the windows that stay."""
        for _ in range(20):
            try:
                done = subprocess.run(["xdotool", "search", "--onlyvisible", *search], env=self.env,
                                      capture_output=True, timeout=10)
            except (subprocess.TimeoutExpired, OSError):
                return []
            if b"X Error" not in done.stderr:
                break
        return [int(w) for w in done.stdout.split()] if done.returncode == 0 else []

    def window(self, title):
        found = self.windows("--name", f"^{re.escape(title)}$")
        return found[0] if found else None

    def docks(self):
        """The areas of the docks and panels on the screen (_NET_WM_WINDOW_TYPE_DOCK)."""
        found = []
        for window in self.windows("--name", ""):
            if "_NET_WM_WINDOW_TYPE_DOCK" in (self.prop(window, "_NET_WM_WINDOW_TYPE") or ""):
                geometry = self.geometry(window)
                if geometry:
                    found.append(geometry[:4])
        return found

    def free_room(self, with_struts=False):
        """The primary screen's free room: the manager's work area (its first desktop's) within the
        screen, or, where it publishes none, the screen less the docks' struts; and which of the
        two it is. With with_struts, a work area also leaves out the docks' struts (xfwm4's work
        area keeps leaving out only the top panel after the screen has shrunk)."""
        sw, sh = self.screen_size()
        area = self.numbers("root", "_NET_WORKAREA")
        if area and len(area) >= 4 and area[2] > 0 and area[3] > 0 and not with_struts:
            x, y, w, h = area[:4]
            return (x, y, min(w, sw - x), min(h, sh - y)), "work area"
        left = right = top = bottom = 0
        for window in self.windows("--name", ""):
            strut = self.numbers(window, "_NET_WM_STRUT_PARTIAL") or self.numbers(window, "_NET_WM_STRUT")
            if strut and len(strut) >= 4:
                left, right = max(left, strut[0]), max(right, strut[1])
                top, bottom = max(top, strut[2]), max(bottom, strut[3])
        if area and len(area) >= 4 and area[2] > 0 and area[3] > 0:
            x, y, w, h = area[:4]
            x0, y0 = max(x, left), max(y, top)
            x1, y1 = min(x + w, sw - right, sw), min(y + h, sh - bottom, sh)
            return (x0, y0, x1 - x0, y1 - y0), "work area less the struts"
        return (left, top, sw - left - right, sh - top - bottom), "struts"

    # --- pictures ----------------------------------------------------------------------------

    def shot(self, path, how):
        """A picture of the screen as the user sees it into path; False where none can be taken."""
        if how == "x":
            return self.ok(["import", "-window", "root", path])
        if how == "weston":
            folder = os.path.join(self.tmp, "shots")
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
            try:
                subprocess.run(["weston-screenshooter"], cwd=folder, env=self.env, capture_output=True,
                               timeout=10)
            except subprocess.TimeoutExpired:
                return False
            taken = [f for f in os.listdir(folder) if f.endswith(".png")]
            if not taken:
                return False
            shutil.move(os.path.join(folder, taken[0]), path)
            return True
        if how == "grim":
            return self.ok(["grim", path])
        return False


class Picture:
    """A picture of the screen as rows of RGB bytes."""

    def __init__(self, path):
        out = subprocess.run(["convert", path, "-depth", "8", "-format", "%w %h\n", "-write", "info:-",
                              "rgb:-"], capture_output=True, check=True).stdout
        head, _, self.data = out.partition(b"\n")
        self.width, self.height = map(int, head.split())
        self.path = path

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def box_of(self, colour, run=20):
        """The largest box (x, y, w, h) whose top row and left column are of exactly that colour
        and at least run pixels long, or None: a window's client area in its colour, not the
        small pictures of it that a task bar may show."""
        pattern = bytes(colour) * run
        boxes = []
        at = 0
        while True:
            i = self.data.find(pattern, at)
            if i < 0:
                break
            y, x = divmod(i // 3, self.width) if i % 3 == 0 else (None, None)
            if y is None:
                at = i + 1
                continue
            inside = next((b for b in boxes if b[0] <= x < b[0] + b[2] and b[1] <= y < b[1] + b[3]), None)
            if inside:
                at = 3 * (y * self.width + inside[0] + inside[2])
                continue
            right = x
            while right < self.width and self.pixel(right, y) == colour:
                right += 1
            bottom = y
            while bottom < self.height and self.pixel(x, bottom) == colour:
                bottom += 1
            boxes.append((x, y, right - x, bottom - y))
            at = i + 3 * (right - x)
        boxes = [b for b in boxes if b[3] >= run]
        return max(boxes, key=lambda b: b[2] * b[3]) if boxes else None
