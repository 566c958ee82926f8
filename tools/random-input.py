#!/usr/bin/env python3
"""Sends seeded random clicks, drags, wheel turns and keys to calvetro for some minutes and reports a crash.

The program runs under xvfb-run and its own dbus-run-session, with HOME and the XDG folders in a
temporary folder that also holds copies of the sample files it opens. Areas:
  main        the main window over a sample image
  trends      the sample sequence with its trend collection, most input over the trend windows
  automation  the simulated camera connected (Camera > Connect, again every minute), most input over
              the Automation pane
  report      the report dialog (calvetro -p <image>, started again after a minute without it)
The program is asked every 15 s whether it still answers; 60 s of silence is taken as a freeze and
its stacks are kept (with gdb). Dialogs get input too and are answered or closed after a while; file dialogs
are cancelled at once, so that nothing is written outside the temporary folder. A program that ends
by itself with exit code 0 (say File > Exit was clicked) is started again. A signal, another exit
code or a sanitizer report ends the run: the temporary folder is kept with the program's stderr and
the action log.
The choices come from the seed alone, so a run replays the same input.

  tools/random-input.py --program build/main/calvetro --area trends --seed 3 --minutes 2
"""
import argparse
import ctypes
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SCREEN = "1600x1000x24"
SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "samples")
# The Camera menu's title on the menu bar (the program's fonts under Xvfb).
MENU_CAMERA = (68, 8)
# Titles of dialogs that choose files or folders: cancelled before anything else happens in them.
FILE_DIALOG = re.compile(r"open|save|export|import|folder|director|file|replay|certificate|install|"
                         r"browse|choose|location|load", re.IGNORECASE)
KEYS = ["Escape", "Return", "Delete", "BackSpace", "ctrl+z", "ctrl+y", "Tab", "shift+Tab", "space", "Up", "Down",
        "Left", "Right", "Prior", "Next", "Home", "End", "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x", "ctrl+s", "ctrl+n",
        "ctrl+o", "ctrl+p", "ctrl+w", "ctrl+Tab", "plus", "minus", "F1", "F2", "F5", "alt+f", "alt+e", "shift+Delete",
        "ctrl+shift+z", "1", "5", "a", "x", "period", "comma"]
# Actions and their weights.
ACTIONS = [("click", 30), ("right", 8), ("middle", 5), ("double", 6), ("drag", 12), ("wheel", 8), ("key", 24),
           ("text", 4), ("menu", 3)]


class XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


class Pinger:
    """Asks a window _NET_WM_PING, as window managers do; its program answers from its event loop."""

    def __init__(self):
        x = self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XInternAtom.restype = x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XDefaultRootWindow.argtypes = x.XPending.argtypes = x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.display = x.XOpenDisplay(None)
        x.XSelectInput(self.display, x.XDefaultRootWindow(self.display), 1 << 17)  # StructureNotify: replies
        self.protocols = x.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        self.ping = x.XInternAtom(self.display, b"_NET_WM_PING", 0)
        self.count = 0

    def answers(self, window, seconds):
        self.count += 1
        event = XClientMessage(type=33, window=int(window), message_type=self.protocols, format=32)
        event.data[0], event.data[2], event.data[3] = self.ping, int(window), self.count
        self.x.XSendEvent(self.display, int(window), 0, 0, ctypes.byref(event))
        self.x.XFlush(self.display)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while self.x.XPending(self.display):
                reply = XClientMessage()
                self.x.XNextEvent(self.display, ctypes.byref(reply))
                if reply.type == 33 and reply.data[0] == self.ping and reply.data[3] == self.count:
                    return True
            time.sleep(0.1)
        return False


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True).stdout


class Window:
    def __init__(self, wid):
        self.id = wid
        self.name = xdotool("getwindowname", wid).strip()
        shell = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", wid).split())
        self.x, self.y = int(shell.get("X", 0)), int(shell.get("Y", 0))
        self.w, self.h = int(shell.get("WIDTH", 1)), int(shell.get("HEIGHT", 1))

    def at(self, fx, fy, box=(0, 0, 1, 1)):
        return (self.x + int(self.w * (box[0] + fx * (box[2] - box[0]))),
                self.y + int(self.h * (box[1] + fy * (box[3] - box[1]))))


class Run:
    def __init__(self, args, work):
        self.args, self.work = args, work
        self.rng = random.Random(args.seed)
        self.log_file = open(os.path.join(work, "actions.log"), "w")
        self.files = os.path.join(work, "files")
        os.makedirs(self.files, exist_ok=True)
        self.process, self.main, self.starts, self.steps = None, None, 0, 0
        self.dialog_steps = {}
        self.pinger = Pinger()

    def log(self, text):
        line = f"{time.strftime('%H:%M:%S')} {self.steps:6d} {text}"
        print(line, flush=True)
        self.log_file.write(line + "\n")
        self.log_file.flush()

    def start(self):
        area, copy = self.args.area, lambda name, to=None: shutil.copy(os.path.join(SAMPLES, name),
                                                                        os.path.join(self.files, to or name))
        if area == "trends":
            copy("heating-process.irs")
            copy("heating-process-trends.cltsq", "heating-process.cltsq")
            arguments = ["heating-process.irs"]
        elif area == "report":
            copy("circuit-board.irt")
            arguments = ["-p", "circuit-board.irt"]
        elif area == "automation":
            arguments = []
        else:
            copy("circuit-board.irt")
            arguments = ["circuit-board.irt"]
        self.starts += 1
        self.stderr = os.path.join(self.work, f"stderr-{self.starts}.txt")
        self.log(f"start {self.args.program} {' '.join(arguments)} (stderr in {self.stderr})")
        self.process = subprocess.Popen([self.args.program, *arguments], cwd=self.files,
                                        stderr=open(self.stderr, "w"), stdout=subprocess.DEVNULL,
                                        start_new_session=True,
                                        preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_CORE, (-1, -1)))
        self.main = None
        for _ in range(120):  # the main window, not the splash screen before it
            if self.process.poll() is not None:
                break
            self.main = next((w.id for w in self.windows() if w.w >= 800), None)
            if self.main:
                break
            time.sleep(0.5)
        time.sleep(2)
        if self.main:  # the whole screen, so that the trend windows are in sight
            xdotool("windowsize", self.main, *SCREEN.split("x")[:2])
            time.sleep(1)
        if area == "automation":
            self.connect_camera()

    def menu(self, title, keys, what):
        self.log(f"setup: {what}")
        xdotool("mousemove", *title, "click", 1)
        time.sleep(0.5)
        for key in keys:
            xdotool("key", key)
            time.sleep(0.3)
        time.sleep(1)

    def wait_for(self, name):
        for _ in range(20):
            for window in self.windows():
                if name in window.name:
                    return window
            time.sleep(0.5)
        return None

    def connect_camera(self):
        # Camera > Connect, source "Simulated camera", its own dialog answered OK, then Start.
        self.menu(MENU_CAMERA, ["Down", "Return"], "Camera > Connect")
        setup = self.wait_for("Acquisition Setup")
        if not setup:
            self.log("setup: no Acquisition Setup dialog")
            return
        for point, keys in (((273, 22), ["Down", "Return"]), ((206, 49), []), (None, ["Return"]), ((276, 156), [])):
            if point:
                xdotool("mousemove", setup.x + point[0], setup.y + point[1], "click", 1)
            time.sleep(1)
            for key in keys:
                xdotool("key", key)
                time.sleep(0.3)
        time.sleep(3)

    def windows(self):
        ids = xdotool("search", "--onlyvisible", "--pid", self.process.pid).split()
        return [Window(wid) for wid in sorted(ids, key=int)]

    def crashed(self):
        """Answers why the program ended in a way nobody asked for, or None while it runs or after exit 0."""
        code = self.process.poll()
        with open(self.stderr, errors="replace") as text:
            report = re.search(r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer", text.read())
        if report:
            return f"sanitizer report ({report.group(0)})"
        if os.path.exists(os.path.join(self.files, "core")):
            return "core dump"
        if code is None or code == 0:
            return None
        return f"signal {-code}" if code < 0 else f"exit code {code}"

    def step(self):
        r = self.rng
        # Every step draws the same numbers, so that the input does not depend on what is on screen.
        action = r.choices([a for a, _ in ACTIONS], [w for _, w in ACTIONS])[0]
        fx, fy, tx, ty, u, patience = r.random(), r.random(), r.random(), r.random(), r.random(), r.randint(4, 40)
        key, text, delay = r.choice(KEYS), "".join(r.choices("abc019.-+ ", k=r.randint(1, 6))), r.uniform(0.05, 0.4)
        if r.random() < 0.2:  # every fifth action follows the one before at once
            delay = 0
        self.steps += 1
        windows = self.windows()
        main = next((w for w in windows if w.id == self.main), None)
        others = [w for w in windows if w.id != self.main and w.w > 1]
        for w in others:
            if FILE_DIALOG.search(w.name):
                self.refuse(w)
                return
        if others and (u < 0.75 or not main):
            target, box = others[-1], (0, 0, 1, 1)
            seen = self.dialog_steps[target.id] = self.dialog_steps.get(target.id, 0) + 1
            if self.args.area == "report" and target.name.startswith("Report Generator"):
                patience *= 10
            if target.name and seen > patience:
                answer = "Escape" if seen % 2 else "Return"
                self.log(f"close '{target.name}' with {answer}")
                xdotool("mousemove", *target.at(0.5, 0.5), "key", answer)
                return
        elif main:
            target, box = main, self.area_box(u)
        else:
            time.sleep(0.5)
            return
        x, y = target.at(fx, fy, box)
        where = f"'{target.name}' ({x},{y})"
        if action == "menu":
            x, y = int(10 + fx * 620), 8  # File .. Help
            where = f"menu bar ({x},{y})"
        detail = f" key {key}" if action == "key" else f" text {text!r}" if action == "text" else ""
        self.log(f"{action} {where}{detail}")
        if action in ("click", "menu"):
            xdotool("mousemove", x, y, "click", 1)
        elif action == "right":
            xdotool("mousemove", x, y, "click", 3)
        elif action == "middle":
            xdotool("mousemove", x, y, "click", 2)
        elif action == "double":
            xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 80, 1)
        elif action == "drag":
            x2, y2 = target.at(tx, ty, box)
            button = 1 if u < 0.8 else 3 if u < 0.9 else 2
            self.log(f"   to ({x2},{y2}) with button {button}")
            xdotool("mousemove", x, y, "mousedown", button, "mousemove", (x + x2) // 2, (y + y2) // 2,
                    "mousemove", x2, y2, "mouseup", button)
        elif action == "wheel":
            xdotool("mousemove", x, y, "click", "--repeat", 1 + int(tx * 4), 4 if ty < 0.5 else 5)
        elif action == "key":
            xdotool("mousemove", x, y, "key", key)
        elif action == "text":
            xdotool("mousemove", x, y, "type", "--delay", 20, text)
        time.sleep(delay)

    def area_box(self, u):
        """Part of the main window that gets most of the input: fractions left, top, right, bottom."""
        if self.args.area == "automation" and u < 0.7:
            return (0.84, 0.05, 1.0, 0.40)
        if self.args.area == "trends" and u < 0.8:
            return (0.19, 0.06, 0.84, 0.98)
        return (0, 0, 1, 1)

    def refuse(self, window):
        tries = self.dialog_steps[window.id] = self.dialog_steps.get(window.id, 0) + 1
        self.log(f"cancel file dialog '{window.name}' (try {tries})")
        if tries > 8:
            self.log("the file dialog does not close: the program is stopped and started again")
            if self.stop():
                sys.exit(1)
            self.start()
            return
        xdotool("mousemove", *window.at(0.5, 0.02), "key", "Escape")
        time.sleep(0.5)

    def run(self):
        self.log(f"seed {self.args.seed} area {self.args.area} minutes {self.args.minutes} program {self.args.program}")
        end = time.monotonic() + self.args.minutes * 60
        self.start()
        connected = pinged = time.monotonic()
        while time.monotonic() < end:
            if self.args.area in ("automation", "report") and time.monotonic() - connected > 60:
                if self.args.area == "automation":
                    self.connect_camera()
                elif not any(w.name.startswith("Report Generator") for w in self.windows()):
                    if self.stop():
                        return 1
                    self.start()
                connected = pinged = time.monotonic()
            why = self.crashed()
            if why:
                self.log(f"CRASH: {why} after {self.steps} steps; stderr in {self.stderr}")
                return 1
            if self.main and self.process.poll() is None and time.monotonic() - pinged > 15:
                pinged = time.monotonic()
                if not self.pinger.answers(self.main, 60):
                    self.log(f"CRASH: the program has not answered for 60 s after {self.steps} steps; "
                             f"its stacks are in {self.work}/stacks.txt")
                    with open(os.path.join(self.work, "stacks.txt"), "w") as stacks:
                        if shutil.which("gdb"):
                            subprocess.run(["gdb", "-p", str(self.process.pid), "-batch", "-ex", "thread apply all bt"],
                                           stdout=stacks, stderr=subprocess.STDOUT)
                    self.stop()
                    return 1
            if self.process.poll() == 0:
                self.log("the program ended by itself with exit code 0: started again")
                self.start()
                continue
            self.step()
        if self.stop():
            return 1
        self.log(f"done: {self.steps} steps, no crash")
        return 0

    def stop(self):
        """Ends the program; answers whether it had crashed before."""
        why = self.crashed()
        self.log("stop the program")
        self.process.terminate()
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        try:  # and what it started, an office suite say
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        if why:
            self.log(f"CRASH: {why}; stderr in {self.stderr}")
        return why is not None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--area", choices=("main", "trends", "automation", "report"), default="main")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--minutes", type=float, default=1)
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder after a run without crash")
    parser.add_argument("--inside", help=argparse.SUPPRESS)
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    if args.inside:
        return Run(args, args.inside).run()
    work = tempfile.mkdtemp(prefix=f"random-input-{args.area}-{args.seed}-")
    home = os.path.join(work, "home")
    env = dict(os.environ, HOME=home, QT_QPA_PLATFORM="xcb")
    env.pop("WAYLAND_DISPLAY", None)
    for variable, folder in (("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"),
                             ("XDG_RUNTIME_DIR", "runtime")):
        env[variable] = os.path.join(home, folder)
        os.makedirs(env[variable], mode=0o700)
    code = subprocess.call(["xvfb-run", "-a", "-s", f"-screen 0 {SCREEN}", "dbus-run-session", "--",
                            sys.executable, os.path.abspath(__file__), "--inside", work, "--program", args.program,
                            "--area", args.area, "--seed", str(args.seed), "--minutes", str(args.minutes)],
                           env=env, cwd=work)
    if code == 0 and not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    else:
        print(f"kept {work}")
    return code


if __name__ == "__main__":
    sys.exit(main())
