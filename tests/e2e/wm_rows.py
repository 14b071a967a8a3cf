"""The rows of the window manager matrix: how each desktop starts here, which panel it shows after
the monitor, and what it does that the program cannot change (its traits)."""

import os
import shutil
from dataclasses import dataclass, field
from typing import Callable, Optional

from wm_session import BACKGROUND, Failed, Session, wait_for

TITLE = "Lumirett 1.0"


@dataclass
class Row:
    name: str
    desktop: str  # what the README's table calls it
    start: Callable[[Session], None]  # the desktop up to its manager, without its panel
    manager: str  # how its check window's name starts
    # The panel the desktop shows, started after the monitor, or None: the matrix's own dock.
    panel: Optional[Callable[[Session], None]] = None
    top_panel: bool = False  # the desktop keeps a panel at the screen's top
    panel_at_start: bool = False  # it shows a panel of its own from its start
    black_shadow: bool = False  # it draws its windows' shadows in black, without transparency
    outline: int = 0  # the width of the outline it draws round its frames, in their shadow
    # Its background is the matrix's colour alone: no reference picture is needed, and none is
    # taken from a compositor whose picture may go on showing a window that has gone.
    plain_background: bool = False
    ready: Optional[Callable] = None  # given the row's run: whether the desktop has been drawn
    # Its compositor animates a window's showing and moves (translucent copies on the way): the
    # corner is judged once its picture has stayed the same.
    animates: bool = False
    switch: Optional[Callable] = None  # given the session and a number, shows that workspace
    # Where it keeps a window on every workspace in its sticky state and publishes the number of
    # one workspace for it, not "all" (0xFFFFFFFF): why (README).
    sticky_desktop: str = ""
    # The actions among minimize and maximize it offers for the monitor although the window asks
    # for neither ("" none), or None where it publishes no allowed actions.
    offers: Optional[str] = ""
    # The caption buttons it draws for the monitor: close (only close), minimize (close and
    # minimize), all; ":2" how many a window with every function shows; None: none checked.
    caption: Optional[str] = "close"
    above: str = "pixel"  # pixel (from a picture), stack (its stacking order), under (not above)
    under: str = ""  # why a newer window covers the monitor there (README)
    shot: Optional[str] = "x"  # how a picture of its screen is taken: x, weston, grim, or None
    starts: int = 1  # how many starts are checked
    # Where "Oben links" puts the frame where the manager cannot place it at the free room's very
    # top-left, and why (README), or None.
    top_left_at: Optional[tuple] = None
    top_left_limit: str = ""
    # Columns that do not apply, with the reason.
    na: dict = field(default_factory=dict)


# --- the pieces the rows share ------------------------------------------------------------------

def x11(session, *, gnome_buttons=True):
    """An X server of the row's own, its root in the matrix's background colour, and the GNOME
    desktops' caption buttons and plain background."""
    session.xvfb()
    session.env["XDG_SESSION_TYPE"] = "x11"
    session.ok(["xsetroot", "-solid", "#%02x%02x%02x" % BACKGROUND])
    colour = "#%02x%02x%02x" % BACKGROUND
    settings = [("org.gnome.desktop.background", "picture-options", "none"),
                ("org.gnome.desktop.background", "primary-color", colour),
                ("org.gnome.desktop.background", "color-shading-type", "solid"),
                ("org.cinnamon.desktop.background", "picture-options", "none"),
                ("org.cinnamon.desktop.background", "primary-color", colour),
                ("org.cinnamon.desktop.background", "color-shading-type", "solid"),
                ("org.mate.background", "picture-options", "none"),
                ("org.mate.background", "primary-color", colour),
                ("org.mate.background", "color-shading-type", "solid"),
                ("org.mate.background", "draw-background", "false")]
    if gnome_buttons:
        settings.append(("org.gnome.desktop.wm.preferences", "button-layout", ":minimize,maximize,close"))
    for schema, key, value in settings:
        session.ok(["gsettings", "set", schema, key, value])


def manager(session, argv, env=None):
    session.manager_proc = session.spawn(argv, log=session.manager_log, env=env)


def write(session, relative, text):
    path = os.path.join(session.env["HOME"] if relative.startswith("~/") else session.env["XDG_CONFIG_HOME"],
                        relative[2:] if relative.startswith("~/") else relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    return path


def plain(argv, bus=False):
    def start(session):
        x11(session)
        if bus:
            session.session_bus()
        manager(session, argv)
    return start


def fluxbox(session):
    x11(session)
    # A style that draws its caption buttons as glyphs (Debian's default draws plain squares,
    # which the caption check cannot tell apart), moving a window while it is dragged.
    write(session, "~/.fluxbox/init", "session.styleFile: /usr/share/fluxbox/styles/Emerge\n"
          "session.screen0.opaqueMove: true\nsession.screen0.edgeSnapThreshold: 0\n"
          "session.screen0.toolbar.visible: false\n")
    manager(session, ["fluxbox"])


def weston(session):
    session.env["XDG_SESSION_TYPE"] = "wayland"
    ini = write(session, "weston.ini", "[core]\nidle-time=0\n[shell]\nbackground-color=0xff%02x%02x%02x\n"
                "panel-position=none\n" % BACKGROUND)
    manager(session, ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--xwayland",
                      "--idle-time=0", f"--config={ini}", f"--socket=wayland-{session.name}",
                      "--width=1280", "--height=1024"])
    session.env["WAYLAND_DISPLAY"] = f"wayland-{session.name}"
    xwayland_display(session, lambda: _logged(session, "xserver listening on display "))


def _logged(session, marker):
    try:
        text = open(session.manager_log, errors="replace").read()
    except OSError:
        return None
    at = text.rfind(marker)
    if at < 0:
        return None
    word = text[at + len(marker):].split()[0] if text[at + len(marker):].split() else ""
    return word if word.startswith(":") else None


def xwayland_display(session, found, seconds=25):
    display = wait_for(seconds, found)
    if not display:
        raise Failed("no XWayland display")
    session.env["DISPLAY"] = display
    session.env.pop("QT_QPA_PLATFORM", None)


def kwin_wayland(session):
    # Debian's binary carries a file capability that a container refuses to execute; a copy has none.
    binary = os.path.join(session.tmp, "kwin_wayland")
    shutil.copy(shutil.which("kwin_wayland"), binary)
    session.session_bus()
    session.env.update(KDE_DEBUG="1", XDG_SESSION_TYPE="wayland")
    flag = os.path.join(session.tmp, "xwayland")
    manager(session, [binary, "--virtual", "--xwayland", "--socket", f"wayland-{session.name}", "--width",
                      "1280", "--height", "1024", "--no-lockscreen", "--no-global-shortcuts",
                      "--no-kactivities", f"sh -c 'echo $DISPLAY >{flag}'"])
    session.env["WAYLAND_DISPLAY"] = f"wayland-{session.name}"
    xwayland_display(session, lambda: os.path.exists(flag) and open(flag).read().strip() or None)


def xfce(session):
    x11(session)
    session.session_bus()
    panel = ('<property name="panel-{n}" type="empty"><property name="position" type="string" '
             'value="p={p};x=0;y=0"/><property name="length" type="uint" value="100"/>'
             '<property name="position-locked" type="bool" value="true"/>'
             '<property name="size" type="uint" value="{size}"/><property name="plugin-ids" '
             'type="array"><value type="int" value="{n}"/></property></property>')
    write(session, "xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml",
          '<?xml version="1.0" encoding="UTF-8"?>\n<channel name="xfce4-panel" version="1.0">'
          '<property name="configver" type="int" value="2"/><property name="panels" type="array">'
          '<value type="int" value="1"/><value type="int" value="2"/>'
          + panel.format(n=1, p=6, size=26) + panel.format(n=2, p=8, size=30) +
          '</property><property name="plugins" type="empty">'
          '<property name="plugin-1" type="string" value="tasklist"/>'
          '<property name="plugin-2" type="string" value="clock"/></property></channel>\n')
    manager(session, ["xfwm4", "--replace", "--compositor=off"])


def mate(session):
    x11(session)
    session.session_bus()
    manager(session, ["marco", "--replace", "--no-composite"])


def cinnamon(session):
    x11(session)
    session.session_bus()
    session.env["CINNAMON_2D"] = "1"
    manager(session, ["cinnamon", "--replace"])


def gnome_x11(session):
    x11(session)
    session.session_bus()
    session.system_bus()
    manager(session, ["gnome-shell", "--x11", "--replace"])


def gnome_wayland(session):
    session.session_bus()
    session.system_bus()
    session.env["XDG_SESSION_TYPE"] = "wayland"
    for schema, key, value in (("org.gnome.desktop.wm.preferences", "button-layout", ":minimize,maximize,close"),
                               ("org.gnome.mutter", "experimental-features", "[]")):
        session.ok(["gsettings", "set", schema, key, value])
    manager(session, ["gnome-shell", "--wayland", "--headless", "--virtual-monitor", "1280x1024",
                      "--wayland-display", f"wayland-{session.name}"])
    session.env["WAYLAND_DISPLAY"] = f"wayland-{session.name}"
    xwayland_display(session, lambda: _xwayland_of(session), seconds=40)
    # Its XWayland takes only clients that show the key it left in the runtime folder.
    runtime = session.env["XDG_RUNTIME_DIR"]
    keys = wait_for(10, lambda: [f for f in os.listdir(runtime) if f.startswith(".mutter-Xwaylandauth")])
    if keys:
        session.env["XAUTHORITY"] = os.path.join(runtime, keys[0])


def _xwayland_of(session):
    """The X display a compositor's XWayland listens on, from the sockets it made."""
    try:
        text = open(session.manager_log, errors="replace").read()
    except OSError:
        return None
    for marker in ("Using public X11 display ", "X11 display "):
        at = text.rfind(marker)
        if at >= 0:
            word = text[at + len(marker):].split()[0].rstrip(",")
            if word.startswith(":"):
                return word
    return None


def budgie(session):
    x11(session)
    session.session_bus()
    session.system_bus()
    manager(session, ["budgie-wm", "--replace"])


def enlightenment(session):
    x11(session)
    session.session_bus()
    # The standard profile, its first-start wizard already done.
    profile = os.path.join(session.env["HOME"], ".e/e/config/standard")
    shutil.copytree("/usr/share/enlightenment/data/config/standard", profile)
    write(session, "~/.e/e/config/profile.cfg", "")
    manager(session, ["enlightenment_start", "-profile", "standard"])


# i3 with its bar at the bottom, which the matrix starts itself after the monitor (i3 would start
# it at once): i3bar asks i3 for the bar's configuration.
I3_CONFIG = """# i3 config file (v4)
font pango:DejaVu Sans 9
floating_modifier Mod1
# The matrix's other windows float where they ask to be, as the monitor does (i3 floats a window
# of a fixed size): tiled, they would fill the screen round the monitor.
for_window [class="Xmessage"] floating enable
bar {
    id bar-0
    position bottom
    mode dock
    i3bar_command true
    status_command true
}
"""


def i3(session):
    x11(session)
    path = write(session, "i3/config", I3_CONFIG)
    manager(session, ["i3", "-c", path])


def i3bar(session):
    session.spawn(["i3bar", "--bar_id=bar-0"], log=os.path.join(session.tmp, "panel.log"))


def awesome(session):
    x11(session)
    # Its own configuration, less the theme's wallpaper: the root keeps the matrix's background.
    with open("/etc/xdg/awesome/rc.lua") as f:
        rc = f.read().replace("gears.wallpaper.maximized(wallpaper, s, true)", "")
    path = write(session, "awesome/rc.lua", rc)
    manager(session, ["awesome", "-c", path])


def jwm(session):
    x11(session)
    manager(session, ["jwm"])


def lxqt(session):
    x11(session)
    session.session_bus()
    manager(session, ["openbox", "--sm-disable"])


def sway(session):
    session.env["XDG_SESSION_TYPE"] = "wayland"
    session.env.update(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman",
                       WLR_HEADLESS_OUTPUTS="1")
    config = write(session, "sway/config", SWAY_CONFIG % BACKGROUND)
    # sway refuses to run as root: a user namespace makes it another user.
    manager(session, ["unshare", "--user", "--map-user=1000", "--map-group=1000", "--", "sway", "-c", config, "-d"])
    socket = os.path.join(session.env["XDG_RUNTIME_DIR"], "wayland-1")
    wait_for(20, os.path.exists, socket)
    session.env["WAYLAND_DISPLAY"] = "wayland-1"
    xwayland_display(session, lambda: _sway_display(session))
    runtime = session.env["XDG_RUNTIME_DIR"]
    sockets = wait_for(10, lambda: [f for f in os.listdir(runtime) if f.startswith("sway-ipc.")])
    if sockets:
        session.env["SWAYSOCK"] = os.path.join(runtime, sockets[0])


SWAY_CONFIG = """output * resolution 1280x1024 bg #%02x%02x%02x solid_color
xwayland force
default_floating_border normal
"""
# The line the README gives sway's users: the monitor floats above the tiles, on every workspace,
# at the bottom-right corner, at the place for their screen (the matrix works it out from the
# frame sway draws round the window).
SWAY_RULE = ('for_window [title="Lumirett 1.0"] floating enable, sticky enable, '
             'move absolute position {x} {y}\n')


def _sway_display(session):
    try:
        text = open(session.manager_log, errors="replace").read()
    except OSError:
        return None
    for marker in ("Starting Xwayland on ",):
        at = text.rfind(marker)
        if at >= 0:
            word = text[at + len(marker):].split()[0]
            return word if word.startswith(":") else ":" + word.lstrip(":")
    return None


# --- the panels that come after the monitor ----------------------------------------------------

def xfce_panel(session):
    session.spawn(["xfce4-panel"], log=os.path.join(session.tmp, "panel.log"))


def mate_panel(session):
    session.spawn(["mate-panel"], log=os.path.join(session.tmp, "panel.log"))


def budgie_panel(session):
    session.spawn(["budgie-panel", "--replace"], log=os.path.join(session.tmp, "panel.log"))


def lxqt_panel(session):
    session.spawn(["lxqt-panel"], log=os.path.join(session.tmp, "panel.log"))


NO_POINTER = "no pointer in sway's headless session (it has no input device): no menu opens"

ROWS = [
    Row("openbox", "openbox", plain(["openbox", "--sm-disable"]), "Openbox", offers="MINIMIZE", caption="all"),
    Row("metacity", "metacity", plain(["metacity", "--replace"], bus=True), "Metacity"),
    Row("xfwm4", "xfwm4", plain(["xfwm4", "--replace", "--compositor=off"], bus=True), "Xfwm4"),
    Row("mutter", "mutter (GNOME on X11 without its shell)", plain(["mutter", "--x11", "--replace"], bus=True),
        "Mutter"),
    Row("kwin_x11", "kwin_x11 (KDE Plasma on X11)", plain(["kwin_x11", "--replace"], bus=True), "KWin",
        offers="MINIMIZE", caption="minimize", black_shadow=True, outline=1),
    Row("icewm", "icewm (its task bar)", plain(["icewm"]), "IceWM", panel_at_start=True),
    Row("fluxbox", "fluxbox", fluxbox, "Fluxbox"),
    Row("weston", "weston (XWayland)", weston, "Weston WM", offers=None, caption="close:2", above="under",
        under="weston keeps no X11 window above the others (README)",
        shot="weston", starts=3, plain_background=True, top_left_at=(1, 0),
        top_left_limit="weston places an X11 window mapped with its client at the root's origin "
                       "itself and ignores moves of a mapped one: the frame a pixel to the right (README)",
        na={"desks": "weston has no workspaces", "shrink": "XWayland lets no client change the screen's size"}),
    Row("kwin_wayland", "kwin_wayland (KDE Plasma on Wayland, XWayland)", kwin_wayland, "KWin",
        offers="MINIMIZE", caption=None, above="stack", shot=None,
        na={"shrink": "XWayland lets no client change the screen's size"}),
    Row("xfce", "Xfce (xfwm4, xfce4-panel at the top and bottom)", xfce, "Xfwm4", panel=xfce_panel, top_panel=True),
    Row("mate", "MATE (marco, mate-panel)", mate, "Metacity (Marco)", panel=mate_panel, top_panel=True),
    Row("cinnamon", "Cinnamon (muffin, its panel)", cinnamon, "Mutter (Muffin)", panel_at_start=True),
    Row("gnome_x11", "GNOME Shell on X11 (its top bar)", gnome_x11, "GNOME Shell", top_panel=True,
        panel_at_start=True),
    Row("budgie", "Budgie (budgie-wm, budgie-panel)", budgie, "Mutter(Budgie)", panel=budgie_panel,
        na={"desks": "budgie-wm ends on a workspace switch under this X server"}),
    Row("enlightenment", "Enlightenment (standard profile)", enlightenment, "Enlightenment", offers=None, caption=None,
        na={"buttons": "the other window's caption buttons are not found in its caption bar here",
            "shrink": "Enlightenment puts the screen back to its own size at once (its screen settings)"},
        animates=True,
        # Its desktop's blue background, after the black screen and the grey splash of its start.
        ready=lambda run: (p := run.picture()) is not None and p.pixel(640, 300)[2] > p.pixel(640, 300)[0] + 16),
    Row("i3", "i3 (i3bar at the bottom)", i3, "i3", panel=i3bar, offers=None, caption=None, above="under",
        under="i3 keeps no window above a newer floating one: it has no above state (README)",
        switch=lambda session, n: session.ok(["i3-msg", f"workspace number {n + 1}"])),
    Row("awesome", "awesome (its top bar)", awesome, "awesome", top_panel=True, panel_at_start=True, offers=None,
        caption=None, sticky_desktop="awesome shows a sticky window on every tag and publishes its first tag's "
                                     "number for it (README)"),
    Row("jwm", "jwm (its tray at the bottom)", jwm, "JWM", panel_at_start=True, caption=None,
        na={"buttons": "its title runs up to the close button, and the title's last letters are not told "
                       "apart from buttons (the picture shows the close button alone)"}),
    Row("lxqt", "LXQt (openbox, lxqt-panel)", lxqt, "Openbox", panel=lxqt_panel, offers="MINIMIZE", caption="all"),
    Row("sway", "sway (XWayland)", sway, "wlroots", offers=None, caption=None, above="stack", shot="grim",
        na={"shrink": "XWayland lets no client change the screen's size",
            "above": "sway has no X11 stacking: its floating windows stay above the tiles",
            "late": "sway keeps no room for an X11 dock; its own bar is no X11 window",
            "oben": NO_POINTER, "top": NO_POINTER, "u=start": NO_POINTER, "info": NO_POINTER, "menu": NO_POINTER,
            "close": "no keyboard in sway's headless session: the info window that a close shows cannot be "
                     "answered"}),
    Row("gnome_wayland", "GNOME Shell on Wayland (XWayland)", gnome_wayland, "GNOME Shell", top_panel=True,
        panel_at_start=True,
        caption=None, above="stack", shot=None,
        na={"shrink": "XWayland lets no client change the screen's size"}),
]


# What each row starts, with its Debian package: a machine without one skips the matrix (CI, which
# installs them all, counts a skip as a failure).
NEEDS = {
    "openbox": [("openbox", "openbox")], "metacity": [("metacity", "metacity")], "xfwm4": [("xfwm4", "xfwm4")],
    "mutter": [("mutter", "mutter")], "kwin_x11": [("kwin_x11", "kwin-x11")], "icewm": [("icewm", "icewm")],
    "fluxbox": [("fluxbox", "fluxbox")],
    "weston": [("weston", "weston"), ("weston-screenshooter", "weston"), ("Xwayland", "xwayland")],
    "kwin_wayland": [("kwin_wayland", "kwin-wayland"), ("Xwayland", "xwayland")],
    "xfce": [("xfwm4", "xfwm4"), ("xfce4-panel", "xfce4-panel")],
    "mate": [("marco", "marco"), ("mate-panel", "mate-panel")], "cinnamon": [("cinnamon", "cinnamon")],
    "gnome_x11": [("gnome-shell", "gnome-shell")],
    "budgie": [("budgie-wm", "budgie-core"), ("budgie-panel", "budgie-core")],
    "enlightenment": [("enlightenment_start", "enlightenment")], "i3": [("i3", "i3-wm"), ("i3bar", "i3-wm")],
    "awesome": [("awesome", "awesome")], "jwm": [("jwm", "jwm")],
    "lxqt": [("openbox", "openbox"), ("lxqt-panel", "lxqt-panel")],
    "sway": [("sway", "sway"), ("grim", "grim"), ("swaymsg", "sway"), ("unshare", "util-linux")],
    "gnome_wayland": [("gnome-shell", "gnome-shell"), ("Xwayland", "xwayland")],
}
