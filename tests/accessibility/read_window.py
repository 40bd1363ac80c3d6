#!/usr/bin/env python3
"""Reads the main window through AT-SPI as a screen reader does.

It starts a session bus, an X server (Xvfb) and the accessibility bus of its own, runs the
window with Qt's AT-SPI bridge on, and checks through pyatspi: the name of every control, the
window as a frame, the text-inserted event after Start, the listing's text (the same as the
lister's) and a line of it read by offset, the caret offset after a key press and after setting
it, and that a key typed into the view goes into its text in place, told as an insert at the
caret, with no focus told on another control.

    read_window.py TRESVANE TRESVANE_LIST

Exit status 0 when all checks pass, 1 when one fails, 77 (skipped) when the buses or the X
server cannot be started here.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
failures = []


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(SKIP)


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)
    return condition


def start_session_bus():
    daemon = shutil.which("dbus-daemon")
    if not daemon:
        skip("dbus-daemon is not installed")
    process = subprocess.Popen([daemon, "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = process.stdout.readline().strip()
    if not address:
        process.kill()
        skip("the session bus did not start")
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    return process


def start_x_server():
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        skip("Xvfb is not installed")
    read_end, write_end = os.pipe()
    process = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-screen", "0",
                                "1280x1024x24", "-nolisten", "tcp"],
                               pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        display = pipe.readline().strip()
    if not display:
        process.kill()
        skip("Xvfb did not start")
    os.environ["DISPLAY"] = ":" + display
    return process


def start_accessibility_bus():
    for launcher in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"):
        if os.access(launcher, os.X_OK):
            break
    else:
        skip("at-spi-bus-launcher (at-spi2-core) is not installed")
    return subprocess.Popen([launcher, "--launch-immediately"], stderr=subprocess.DEVNULL)


def make_tree(root):
    os.makedirs(os.path.join(root, "sub"))
    for name in ("a.txt", os.path.join("sub", "文件.txt")):
        open(os.path.join(root, name), "w").close()


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, lister = sys.argv[1], sys.argv[2]
    xdotool = shutil.which("xdotool")
    if not xdotool:
        skip("xdotool is not installed")
    processes = []
    work = tempfile.mkdtemp(prefix="tresvane-atspi-")
    try:
        processes.append(start_session_bus())
        processes.append(start_x_server())
        processes.append(start_accessibility_bus())
        try:
            import pyatspi
            from gi.repository import GLib
        except ImportError as error:
            skip(f"pyatspi cannot be loaded: {error}")

        root = os.path.join(work, "tree")
        make_tree(root)
        expected = subprocess.run([lister, "--encoding", "utf-8", "--eol", "lf", root],
                                  capture_output=True, check=True).stdout.decode("utf-8")
        expected_lines = expected.rstrip("\n").split("\n")

        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="C.UTF-8")
        window = subprocess.Popen([program, root], env=environment, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        processes.append(window)
        return read_window(pyatspi, GLib, xdotool, window, expected_lines)
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(work, ignore_errors=True)


def pump(GLib, seconds, until=lambda: False):
    """Runs the event loop that delivers AT-SPI events for `seconds` or until `until()`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end and not until():
        while context.pending():
            context.iteration(False)
        if until():
            return True
        time.sleep(0.02)
    return until()


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def read_window(pyatspi, GLib, xdotool, window, expected_lines):
    application = None
    end = time.monotonic() + 60
    while application is None and time.monotonic() < end:
        if window.poll() is not None:
            check(False, f"the window runs (it ended with status {window.returncode})")
            return 1
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            candidate = desktop.getChildAtIndex(i)
            if candidate is not None and candidate.name == "tresvane":
                application = candidate
        time.sleep(0.2)
    if not check(application is not None, "the window is on the accessibility bus"):
        return 1

    frames = [c for c in descendants(application) if c.getRole() == pyatspi.ROLE_FRAME
              and c.name.startswith("Tresvane")]
    check(len(frames) == 1, "the window is a frame named by its caption")
    frame = frames[0] if frames else application
    nodes = list(descendants(frame))

    def find(role, name):
        found = [n for n in nodes if n.getRole() == role and n.name == name]
        return found[0] if found else None

    for role, name in ((pyatspi.ROLE_PUSH_BUTTON, "开始"), (pyatspi.ROLE_PUSH_BUTTON, "停止"),
                       (pyatspi.ROLE_PUSH_BUTTON, "保存"), (pyatspi.ROLE_COMBO_BOX, "驱动器"),
                       (pyatspi.ROLE_CHECK_BOX, "不显示文件"), (pyatspi.ROLE_CHECK_BOX, "目录线用空格"),
                       (pyatspi.ROLE_TEXT, "文件掩码"), (pyatspi.ROLE_TEXT, "竖线"),
                       (pyatspi.ROLE_TEXT, "分支符"), (pyatspi.ROLE_TEXT, "横线"),
                       (pyatspi.ROLE_TEXT, "空白符"), (pyatspi.ROLE_LIST, "目录"),
                       (pyatspi.ROLE_TEXT, "输出"), (pyatspi.ROLE_LABEL, "分隔线")):
        control = find(role, name)
        check(control is not None, f"a {pyatspi.Atspi.Role(role).value_nick} named {name}")
    vertical = find(pyatspi.ROLE_TEXT, "竖线")
    if vertical is not None:
        labels = [r.getTarget(i).name for r in vertical.getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for i in range(r.getNTargets())]
        check("分隔线" in labels, "分隔线 labels the vertical mark")
    unnamed = [pyatspi.Accessible.getRoleName(n) for n in nodes
               if n.getState().contains(pyatspi.STATE_FOCUSABLE) and not n.name
               and n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST)]
    check(not unnamed, f"no edit, list or combo box without a name ({unnamed})")

    view = find(pyatspi.ROLE_TEXT, "输出")
    start = find(pyatspi.ROLE_PUSH_BUTTON, "开始")
    if view is None or start is None:
        return 1

    events = []

    def listen(event):
        events.append((event.type, event.source, event.detail1, event.any_data))

    for kind in ("object:text-changed:insert", "object:text-caret-moved",
                 "object:state-changed:focused"):
        pyatspi.Registry.registerEventListener(listen, kind)
    pump(GLib, 0.5)

    def told(kind, source=None):
        return [e for e in events if e[0].startswith(kind) and (source is None or e[1] == source)]

    start.queryAction().doAction(0)
    pump(GLib, 30, lambda: told("object:text-changed:insert", view))
    inserted = told("object:text-changed:insert", view)
    check(bool(inserted), "Start tells of the text inserted into the view")
    if inserted:
        check(inserted[0][2] == 0 and str(inserted[0][3]).startswith(expected_lines[0]),
              "the first insert is the listed directory at offset 0")

    text = view.queryText()
    # Each line with its separator: the text ends with the empty line after the last.
    expected_text = "".join(line + "\n" for line in expected_lines)
    pump(GLib, 10, lambda: text.characterCount == len(expected_text))
    check(text.characterCount == len(expected_text),
          f"the view counts {len(expected_text)} characters ({text.characterCount})")
    check(text.getText(0, -1) == expected_text, "the view's text is the lister's listing")
    line = next(i for i, l in enumerate(expected_lines) if l.endswith("文件.txt"))
    offset = sum(len(l) + 1 for l in expected_lines[:line])
    read, line_start, line_end = text.getTextAtOffset(offset + 3, pyatspi.TEXT_BOUNDARY_LINE_START)
    check((read, line_start) == (expected_lines[line] + "\n", offset),
          f"the line of 文件.txt is read at its offset ({read!r} at {line_start})")

    # The caret: a key press moves it a line down and tells so; setting it moves the view's.
    view.queryComponent().grabFocus()
    pump(GLib, 1)
    window_id = subprocess.run([xdotool, "search", "--sync", "--onlyvisible", "--name", "^Tresvane"],
                               capture_output=True, text=True).stdout.split()
    if window_id:
        subprocess.run([xdotool, "windowfocus", "--sync", window_id[0]], stderr=subprocess.DEVNULL)
    events.clear()
    subprocess.run([xdotool, "key", "Down"])
    pump(GLib, 10, lambda: told("object:text-caret-moved", view))
    second_line = len(expected_lines[0]) + 1
    check(text.caretOffset == second_line, f"the caret is at {second_line} after Down ({text.caretOffset})")
    moved = told("object:text-caret-moved", view)
    check(bool(moved) and moved[-1][2] == second_line, "the caret's move is told with its offset")
    text.setCaretOffset(offset + 2)
    check(text.caretOffset == offset + 2, "a caret offset set through AT-SPI is the view's")

    # A key typed goes into the view's text at the caret, told as an insert there; the focus
    # stays in the view.
    events.clear()
    subprocess.run([xdotool, "type", "x"])
    pump(GLib, 10, lambda: told("object:text-changed:insert", view))
    pump(GLib, 1)
    typed = told("object:text-changed:insert", view)
    check(bool(typed) and (typed[-1][2], str(typed[-1][3])) == (offset + 2, "x"),
          f"the typed key is told as an insert at the caret ({[(e[2], str(e[3])) for e in typed]})")
    check(text.getText(offset + 2, offset + 3) == "x", "the typed key is in the view's text")
    focused = [e[1] for e in told("object:state-changed:focused") if e[2] == 1]
    check(all(f.name == "输出" for f in focused),
          f"no focus is told on another control ({[f.name for f in focused]})")
    return 1 if failures else 0


if __name__ == "__main__":
    status = main()
    if failures:
        print(f"{len(failures)} check(s) failed")
    sys.exit(status)
