#!/usr/bin/python3
"""Runs a program on a private accessibility bus, as a screen reader on a desktop would meet it.

  a11y_bus.py gtest BINARY [ARGS...]  the in-process tests on X11 with the bridge switched on
  a11y_bus.py demo CALENDAR_DEMO       the demo read over the bus by a real client (pyatspi): its
                                       tree, a day and a month later with the events they send,
                                       then again with its week numbers on, and its property pages
  a11y_bus.py range CALENDAR_OPTIONS   the options example picking a range, read over the bus by
                                       pyatspi: a multi-selectable table, the range's cells selected,
                                       its ends described
  a11y_bus.py months CALENDAR_OPTIONS  the same with two months shown: a table per month, named by
                                       its month and year, and the range read across both
  a11y_bus.py field APPOINTMENTS       the appointments example's date field read over the bus by
                                       pyatspi: a combo box named by its label, its value the date
                                       in full, its popup's day table opened by Alt+Down under it,
                                       and closed by Escape
  a11y_bus.py speech CALENDAR_DEMO     the demo read by a real screen reader (Orca): what it says
                                       of a day and a month later, and how soon (screen_reader.py)
  a11y_bus.py qml QML_APPOINTMENTS     the QML example read over the bus: the QML type's tree, a
                                       marked day, a day and a month later with their events

Each run has its own session bus (dbus-run-session), its own X server (Xvfb picks a free
display) and its own accessibility bus (at-spi-bus-launcher), so runs may go in parallel.
Where one of them cannot start, the run exits with 77, which CTest reports as a skip.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
PRIVATE = "BROOKVALE_A11Y_PRIVATE_BUS"
LAUNCHERS = ["/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"]


def skip(reason):
    print("SKIP: " + reason, flush=True)
    sys.exit(SKIP)


def fail(reason):
    print("FAIL: " + reason, flush=True)
    sys.exit(1)


def wait_for(predicate, seconds, step=0.1):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return None


def answers(display):
    """Whether an X server takes connections on the display's socket."""
    import socket
    path = "/tmp/.X11-unix/X" + display.lstrip(":")
    for address in ("\0" + path, path):  # the abstract socket Xvfb also listens on, then the file
        client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            client.settimeout(2)
            client.connect(address)
            return True
        except OSError:
            pass
        finally:
            client.close()
    return False


def start_x_server():
    """Xvfb on a free display, once it takes connections. Servers of other runs start and stop
    beside ours, so a display that does not answer is given up and another one tried."""
    for _attempt in range(5):
        read_end, write_end = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", "1024x768x24"],
                                  pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().strip()
        if number and answers(":" + number.decode()):
            return server, ":" + number.decode()
        server.kill()
        server.wait()
    skip("Xvfb could not start on a display that answers")


def gone_display(log):
    """Skips when the program could not reach the X server, which is no fault of the program's."""
    log.seek(0)
    said = log.read()
    if "could not connect to display" in said:
        skip("the X server stopped answering: " + said.strip().splitlines()[0])


def accessibility_bus_address():
    """The address once our launcher owns the bus's name. Asking earlier would have D-Bus start a
    second launcher, and the two could leave the client and the program on different buses."""
    from gi.repository import Gio, GLib
    try:
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        owned = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                              GLib.Variant("(s)", ("org.a11y.Bus",)), None, Gio.DBusCallFlags.NONE, 1000, None)
        if not owned.unpack()[0]:
            return None
        reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, None,
                              Gio.DBusCallFlags.NO_AUTO_START, 1000, None)
        return reply.unpack()[0]
    except Exception:
        return None


def qt_environment(display):
    env = dict(os.environ)
    env.update({"DISPLAY": display, "QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                "QT_ACCESSIBILITY": "1"})
    return env


def pump(predicate, seconds):
    """Runs the main loop that delivers the bus's events until `predicate` holds or `seconds` pass;
    the predicate's last value."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        value = predicate()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.01)


class HeardEvents:
    """Every object and focus event one program sends, as (type, role, name) at the moment heard."""

    def __init__(self, pid):
        import pyatspi
        self.pid = pid
        self.events = []
        for kind in ("object:", "focus:"):
            pyatspi.Registry.registerEventListener(self.hear, kind)

    def hear(self, event):
        try:
            if event.source.get_process_id() != self.pid:
                return
            self.events.append((event.type, event.source.getRoleName(), event.source.name))
        except Exception:
            self.events.append((event.type, "(gone)", ""))  # an object that no longer answers

    def take(self):
        taken, self.events = self.events, []
        return taken


def run_gtest(display, command):
    result = subprocess.run(command + ["-platform", "xcb"], env=qt_environment(display), capture_output=True, text=True,
                            timeout=240)
    sys.stdout.write(result.stdout)
    sys.stderr.write(result.stderr)
    if result.returncode == 0 and "[  SKIPPED ]" in result.stdout:
        skip("the tests were skipped: Qt's accessibility bridge did not come up")
    return result.returncode


def describe(node, depth, lines, limit):
    import pyatspi
    if len(lines) >= limit:
        return
    states = [pyatspi.stateToString(s) for s in node.getState().getStates()
              if s in (pyatspi.STATE_FOCUSED, pyatspi.STATE_SELECTED)]
    line = "  " * depth + "[%s] \"%s\"" % (node.getRoleName(), node.name)
    if node.description:
        line += " (%s)" % node.description
    if states:
        line += " " + ", ".join(states)
    lines.append(line)
    if node.getRole() == pyatspi.ROLE_COMBO_BOX:
        return  # its twelve months say nothing new
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            describe(child, depth + 1, lines, limit)


def find(node, predicate):
    if predicate(node):
        return node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        found = child is not None and find(child, predicate)
        if found:
            return found
    return None


def long_date(day):
    # en_GB, as the demo runs with LANG=en_GB.UTF-8.
    return "%s, %d %s %d" % (day.strftime("%A"), day.day, day.strftime("%B"), day.year)


def cell_date(cell):
    return datetime.datetime.strptime(cell.name.split(", ", 1)[1], "%d %B %Y").date()


def check_week_numbers(app, table):
    """Turns the week numbers on with the demo's check box, reads them as the rows' headers, and
    presses one: its week's first day in the month is selected."""
    import pyatspi

    box = find(app, lambda n: n.getRole() == pyatspi.ROLE_CHECK_BOX and n.name == "Week numbers (ISO 8601)")
    if box is None:
        fail("no \"Week numbers (ISO 8601)\" check box in the demo")
    box.queryAction().doAction(0)
    grid = table.queryTable()
    if wait_for(lambda: grid.getRowHeader(0) is not None, 10, 0.2) is None:
        fail("with the week numbers on, the rows have no headers")
    # Among the table's children each row's header comes before the row's cells.
    if table.childCount != 7 + 6 * 8 or table.getChildAtIndex(7).getRole() != pyatspi.ROLE_TABLE_ROW_HEADER:
        fail("the table's children are not the day names, then each row's header and cells")
    print("With \"Week numbers (ISO 8601)\" checked, the rows' headers:")
    for r in range(6):
        header = grid.getRowHeader(r)
        week = cell_date(grid.getAccessibleAt(r, 0)).isocalendar()[1]  # Monday first: the row's ISO week
        if header.getRole() != pyatspi.ROLE_TABLE_ROW_HEADER:
            fail("row %d's header is a %s" % (r, header.getRoleName()))
        if (header.name, header.description) != (str(week), "Week %d" % week):
            fail("row %d's header is \"%s\" (%s), expected \"%d\" (Week %d)" % (r, header.name, header.description,
                                                                                 week, week))
        if grid.getRowDescription(r) != "Week %d" % week:
            fail("row %d's description is \"%s\"" % (r, grid.getRowDescription(r)))
        print("    [%s] \"%s\" (%s)" % (header.getRoleName(), header.name, header.description))

    # The third row lies wholly in the shown month: pressing its week number selects its first day.
    header = grid.getRowHeader(2)
    first = grid.getAccessibleAt(2, 0)
    actions = header.queryAction()
    if actions.nActions < 1:
        fail("the week number has no action")
    actions.doAction(0)
    if wait_for(lambda: first.getState().contains(pyatspi.STATE_SELECTED), 10, 0.2) is None:
        fail("pressing week %s did not select \"%s\"" % (header.name, first.name))
    print("Pressing week %s selected \"%s\"" % (header.name, first.name))


def label_of(node):
    """What a reader says a field is: the label it is labelled by, else its own name."""
    import pyatspi
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for index in range(relation.getNTargets()):
                target = relation.getTarget(index)
                if target is not None and target.getRole() == pyatspi.ROLE_LABEL:
                    return target.name
    return node.name


def check_property_pages(app):
    """Properties... opens the pages, whose fields are read by their labels: the spin buttons by
    their names, the lists through the label they are labelled by. Cancel closes them."""
    import pyatspi
    button = find(app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Properties...")
    if button is None:
        fail("no \"Properties...\" button in the demo")
    button.queryAction().doAction(0)
    dialog = pump(lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_DIALOG and n.name == "Calendar1 Properties"), 20)
    if dialog is None:
        fail("Properties... opened no \"Calendar1 Properties\"")
    expected = {pyatspi.ROLE_SPIN_BUTTON: ["Size:", "Red", "Green", "Blue"],
                pyatspi.ROLE_COMBO_BOX: ["Day Name Format:", "Start Of Week:", "Property:", "Font:", "Property:", "Color:"]}
    print("The property pages' fields as a reader names them:")
    for role, labels in expected.items():
        fields = []

        def collect(node):
            if node.getRole() == role:
                fields.append(node)
                return
            for index in range(node.childCount):
                child = node.getChildAtIndex(index)
                # The preview calendar's own month list is the control's, named as in the form.
                if child is not None and not (child.getRole() == pyatspi.ROLE_PANEL and child.name == "Calendar"):
                    collect(child)
        collect(dialog)
        heard = [label_of(field) for field in fields]
        for field, label in zip(fields, heard):
            print("    [%s] \"%s\"" % (field.getRoleName(), label))
        if heard != labels:
            fail("the fields are named %s, expected %s" % (heard, labels))
    cancel = find(dialog, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Cancel")
    cancel.queryAction().doAction(0)
    if pump(lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_DIALOG) is None, 20) is None:
        fail("Cancel left the property pages open")


def stop(program):
    """Ends a program this run started, waiting a bound for it."""
    program.terminate()
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()


def demo_environment(display):
    env = qt_environment(display)
    env["LANG"] = "en_GB.UTF-8"
    env.pop("LC_ALL", None)
    env.pop("LC_TIME", None)
    return env


def application_of(program):
    """The program's application on the bus, once it is there."""
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is not None and app.get_process_id() == program.pid:
                return app
        except Exception:
            pass
    return None


def day_grid(app):
    import pyatspi
    table = wait_for(lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_TABLE), 30, 0.25)
    if table is None:
        fail("no table in the demo's accessibility tree")
    return table, table.queryTable()


def cell_with(grid, state):
    for r in range(6):
        for c in range(7):
            cell = grid.getAccessibleAt(r, c)
            if cell.getState().contains(state):
                return cell
    return None


def press(keysym):
    import pyatspi
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


RIGHT, PAGE_DOWN = 0xFF53, 0xFF56


def focused_on(grid, name, seconds=10):
    import pyatspi
    return pump(lambda: (lambda c: c if c is not None and c.name == name else None)(
        cell_with(grid, pyatspi.STATE_FOCUSED)), seconds)


def turn_on_page_keys(app):
    import pyatspi
    box = find(app, lambda n: n.getRole() == pyatspi.ROLE_CHECK_BOX and n.name == "Page keys move months")
    if box is None:
        fail("no \"Page keys move months\" check box in the demo")
    box.queryAction().doAction(0)
    if pump(lambda: box.getState().contains(pyatspi.STATE_CHECKED), 10) is None:
        fail("\"Page keys move months\" did not turn on")


def page_keys_on_and_grid_read(app, table, grid, page_keys_on=False):
    """"Page keys move months" on, the focus on the grid and every cell read, as by a reader that
    has gone over the grid; the focused cell."""
    import pyatspi
    if not page_keys_on:
        turn_on_page_keys(app)
    table.queryComponent().grabFocus()
    focused = pump(lambda: cell_with(grid, pyatspi.STATE_FOCUSED), 10)
    if focused is None:
        fail("the grid did not take the focus")
    for r in range(6):
        for c in range(7):
            grid.getAccessibleAt(r, c).name
    return focused


def next_month(day):
    year, month = (day.year + 1, 1) if day.month == 12 else (day.year, day.month + 1)
    last = (datetime.date(year + (month == 12), month % 12 + 1, 1) - datetime.timedelta(days=1)).day
    return datetime.date(year, month, min(day.day, last))


def check_month_change(app, table, grid, heard, page_keys_on=False):
    """PageDown (with "Page keys move months") shows the next month, heard as a reader needs it:
    the table's new name and the focus on the new day, not an event for every cell."""
    import pyatspi
    focused = page_keys_on_and_grid_read(app, table, grid, page_keys_on)
    start = cell_date(focused)
    target = next_month(start)
    pump(lambda: False, 0.5)
    heard.take()
    press(PAGE_DOWN)
    if focused_on(grid, long_date(target)) is None:
        now = cell_with(grid, pyatspi.STATE_FOCUSED)
        fail("after PageDown the focused cell is \"%s\", expected \"%s\"" % (now.name if now else None, long_date(target)))
    pump(lambda: False, 0.5)  # whatever else the change sends
    events = heard.take()
    of_grid = [e for e in events if e[1] in ("table", "table cell", "table row header", "(gone)")]
    print("PageDown to %s: %d events, %d of them from the day table:" % (target.strftime("%B %Y"), len(events), len(of_grid)))
    for event in of_grid:
        print("    %s [%s] \"%s\"" % event)
    month = target.strftime("%B %Y")
    renamed_cells = [e for e in of_grid if e[1] == "table cell" and e[0].startswith("object:property-change")]
    if renamed_cells:
        fail("%d cells announced a new name or description one by one" % len(renamed_cells))
    if ("object:property-change:accessible-name", "table", month) not in of_grid:
        fail("the table's new name \"%s\" was not announced" % month)
    if ("focus:", "table cell", long_date(target)) not in of_grid:
        fail("the focus on \"%s\" was not announced" % long_date(target))
    # What the client reads now is the new month, also where it read the old one.
    first = grid.getAccessibleAt(0, 0)
    if cell_date(first).month not in ((target.month - 2) % 12 + 1, target.month):
        fail("the first cell still reads \"%s\"" % first.name)


def read_program(display, command, name, read):
    """Starts the program on the display and, once it is on the bus, calls read(app, heard) with its
    application (its values read afresh) and what it sends; the program ends afterwards, and what
    it said on stderr is printed."""
    from gi.repository import Atspi

    log = tempfile.TemporaryFile(mode="w+")
    program = subprocess.Popen(command, env=demo_environment(display), stdout=subprocess.DEVNULL, stderr=log)
    try:
        app = wait_for(lambda: application_of(program), 60, 0.25)  # a sanitized build on a loaded machine starts slowly
        if app is None:
            gone_display(log)
            fail("%s did not appear on the accessibility bus" % name)
        app.set_cache_mask(Atspi.Cache.NONE)  # read every value afresh
        return read(app, HeardEvents(program.pid))
    finally:
        stop(program)
        log.seek(0)
        said = log.read().strip()
        if said:
            print("%s said:\n%s" % (name, said[-4000:]))


def run_demo(display, demo):
    days_before = datetime.date.today()

    def read(app, heard):
        table, grid = day_grid(app)
        today = {long_date(days_before), long_date(datetime.date.today())}
        check_day_and_tree(app, table, grid, "calendar-demo", today)
        check_month_change(app, table, grid, heard)
        check_week_numbers(app, table)
        check_property_pages(app)
        return 0

    return read_program(display, [demo], "calendar-demo", read)


def check_day_and_tree(app, table, grid, program_name, selected_names):
    """The table is 6 x 7 under the British week, a day in `selected_names` is selected; prints the
    calendar's tree, then takes the focus to the grid and moves a day to the right."""
    import pyatspi
    if (grid.nRows, grid.nColumns) != (6, 7):
        fail("the day grid is %d x %d, not 6 x 7" % (grid.nRows, grid.nColumns))
    headers = [grid.getColumnHeader(c).name for c in range(7)]
    monday_first = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
    if headers != monday_first:
        fail("column headers %s, expected the British week %s" % (headers, monday_first))
    selected = cell_with(grid, pyatspi.STATE_SELECTED)
    if selected is None:
        fail("no selected cell")
    if selected.name not in selected_names:
        fail("the selected cell is \"%s\", not %s" % (selected.name, " or ".join(sorted(selected_names))))
    print("Selected cell: \"%s\"" % selected.name)

    calendar = table.parent
    if (calendar.getRoleName(), calendar.name) != ("panel", "Calendar"):
        fail("the table's parent is [%s] \"%s\", not the panel \"Calendar\"" % (calendar.getRoleName(), calendar.name))
    lines = []
    describe(calendar, 0, lines, 20)
    print("The calendar as a screen reader sees it (first lines):")
    print("\n".join(lines))
    # The bar's parts and the table, named and described as a reader hears them through the widget.
    shown = cell_date(selected)
    bar = ["  [push button] \"Previous month\" (Go To Previous Month)",
           "  [combo box] \"%s\" (Month)" % shown.strftime("%B"),
           "  [text] \"Year\" (Type a year and press Enter to show it)",
           "  [push button] \"Next month\" (Go To Next Month)",
           "  [table] \"%s\" (Days of the month)" % shown.strftime("%B %Y")]
    read = [line.replace(" focused", "") for line in lines[1:6]]  # where the keyboard starts is the program's
    if read != bar:
        fail("%s's calendar reads\n%s\nexpected\n%s" % (program_name, "\n".join(read), "\n".join(bar)))

    table.queryComponent().grabFocus()
    focused = pump(lambda: cell_with(grid, pyatspi.STATE_FOCUSED), 10)
    if focused is None:
        fail("the grid did not take the focus")
    focused_line = []
    describe(focused, 2, focused_line, 1)
    print("    ...\n" + focused_line[0])
    start = cell_date(focused)
    expected = long_date(start + datetime.timedelta(days=1))
    press(RIGHT)
    moved = focused_on(grid, expected)
    if moved is None:
        now = cell_with(grid, pyatspi.STATE_FOCUSED)
        fail("after Right the focused cell is \"%s\", expected \"%s\"" % (now.name if now else None, expected))
    if not moved.getState().contains(pyatspi.STATE_SELECTED):
        fail("the focused cell after Right is not selected")
    print("After Right, focused cell: \"%s\"" % moved.name)


def run_qml(display, example):
    """The QML example on 21 December 2026, with its appointments in a database of its own."""
    import pyatspi

    def read(app, heard):
        table, grid = day_grid(app)
        check_day_and_tree(app, table, grid, "qml-appointments", {"Monday, 21 December 2026"})
        # The example marks its days with appointments, and says how many.
        marked = grid.getAccessibleAt(0, 3)
        if (marked.name, marked.description) != ("Thursday, 3 December 2026", "2 appointments"):
            fail("the marked day reads \"%s\" (%s)" % (marked.name, marked.description))
        print("A marked day: \"%s\" (%s)" % (marked.name, marked.description))
        # Pressing it is picking it: the list beside the calendar shows that day's appointments.
        marked.queryAction().doAction(0)
        planned = ["09:00  Dentist", "14:30  Team meeting"]
        listed = pump(lambda: all(find(app, lambda n, t=text: n.name == t) for text in planned), 10)
        if not listed:
            fail("after pressing \"%s\" the list does not show %s" % (marked.name, planned))
        print("Pressing it lists: %s" % ", ".join(planned))
        back = grid.getAccessibleAt(3, 1)
        back.queryAction().doAction(0)
        if pump(lambda: back.getState().contains(pyatspi.STATE_SELECTED), 10) is None:
            fail("pressing \"%s\" did not select it" % back.name)
        check_month_change(app, table, grid, heard, page_keys_on=True)
        return 0

    with tempfile.TemporaryDirectory() as storage:
        return read_program(display, [example, "--storage", storage, "--date", "2026-12-21"], "qml-appointments", read)


def start_options(display, example, arguments):
    """calendar-options started with `arguments`, and its application once it is on the bus."""
    from gi.repository import Atspi

    log = tempfile.TemporaryFile(mode="w+")
    program = subprocess.Popen([example] + arguments, env=demo_environment(display),
                               stdout=subprocess.DEVNULL, stderr=log)
    try:
        app = wait_for(lambda: application_of(program), 60, 0.25)
        if app is None:
            gone_display(log)
            fail("calendar-options did not appear on the accessibility bus")
        app.set_cache_mask(Atspi.Cache.NONE)
        return program, app
    except BaseException:
        stop(program)
        raise


def run_range(display, example):
    """The range from the 21st of the shown month to the 1st of the next, as a client reads it."""
    import pyatspi

    program, app = start_options(display, example, ["--selection", "range"])
    try:
        table, grid = day_grid(app)
        if not table.getState().contains(pyatspi.STATE_MULTISELECTABLE):
            fail("the day grid of a range is not multi-selectable")
        picked = [grid.getAccessibleAt(r, c) for r in range(6) for c in range(7)]
        picked = [cell for cell in picked if cell.getState().contains(pyatspi.STATE_SELECTED)]
        today = datetime.date.today()
        start = datetime.date(today.year, today.month, 21)
        following = datetime.date(today.year + today.month // 12, today.month % 12 + 1, 1)
        expected = (following - start).days + 1
        if len(picked) != expected:
            fail("%d cells selected, expected %d (%s to %s)" % (len(picked), expected, start, following))
        ends = (picked[0].description, picked[-1].description)
        # The last day, the 1st of the next month, says so first.
        if ends != ("Start of range", "Day of the next month, End of range"):
            fail("the ends are described %s" % (ends,))
        between = [cell.description for cell in picked[1:-1] if "range" in cell.description]
        if between:
            fail("days between the ends are described %s" % between)
        print("Range read: %d cells, \"%s\" (%s) to \"%s\" (%s)" %
              (len(picked), picked[0].name, ends[0], picked[-1].name, ends[1]))
        return 0
    finally:
        stop(program)


def run_months(display, example):
    """Two months shown, the range from the 21st of the first to the 1st of the second, read
    across their two tables."""
    import pyatspi

    program, app = start_options(display, example, ["--selection", "range", "--months", "2x1"])
    try:
        first, _grid = day_grid(app)
        group = first.parent
        tables = [group.getChildAtIndex(i) for i in range(group.childCount)]
        tables = [t for t in tables if t is not None and t.getRole() == pyatspi.ROLE_TABLE]
        today = datetime.date.today()
        start = datetime.date(today.year, today.month, 21)
        following = datetime.date(today.year + today.month // 12, today.month % 12 + 1, 1)
        names = [t.name for t in tables]
        expected_names = [start.strftime("%B %Y"), following.strftime("%B %Y")]
        if names != expected_names:
            fail("the tables are named %s, expected %s" % (names, expected_names))
        picked = []
        for table in tables:
            grid = table.queryTable()
            if (grid.nRows, grid.nColumns) != (6, 7):
                fail("%s has %d rows and %d columns" % (table.name, grid.nRows, grid.nColumns))
            if not table.getState().contains(pyatspi.STATE_MULTISELECTABLE):
                fail("%s is not multi-selectable" % table.name)
            cells = [grid.getAccessibleAt(r, c) for r in range(6) for c in range(7)]
            picked += [(table.name, cell) for cell in cells if cell.getState().contains(pyatspi.STATE_SELECTED)]
        expected = (following - start).days + 1
        if len(picked) != expected:
            fail("%d cells selected, expected %d (%s to %s)" % (len(picked), expected, start, following))
        # Each end in its own month's table, the second month's 1st no neighbouring day there.
        ends = ((picked[0][0], picked[0][1].name, picked[0][1].description),
                (picked[-1][0], picked[-1][1].name, picked[-1][1].description))
        expected_ends = ((names[0], long_date(start), "Start of range"), (names[1], long_date(following), "End of range"))
        if ends != expected_ends:
            fail("the ends are read as %s, expected %s" % (ends, expected_ends))
        if any(name != names[0] for name, _cell in picked[:-1]):
            fail("days of the first month are read in the second's table")
        print("Two months read: tables %s; the range %d cells, \"%s\" (%s) in %s to \"%s\" (%s) in %s" %
              (names, len(picked), ends[0][1], ends[0][2], ends[0][0], ends[1][1], ends[1][2], ends[1][0]))
        return 0
    finally:
        stop(program)


ALT_MASK, DOWN, ESCAPE = 1 << 3, 0xFF54, 0xFF1B


def press_with_alt(keysym):
    from gi.repository import Atspi
    Atspi.generate_keyboard_event(ALT_MASK, None, Atspi.KeySynthType.LOCKMODIFIERS)
    try:
        press(keysym)
    finally:
        Atspi.generate_keyboard_event(ALT_MASK, None, Atspi.KeySynthType.UNLOCKMODIFIERS)


def table_under(node):
    import pyatspi
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None and child.getRole() == pyatspi.ROLE_TABLE:
            return child
    return None


def run_field(display, example):
    """The example's first appointment, on a Monday, in a fresh SQLite file, read through the field."""
    import pyatspi
    from gi.repository import Atspi

    def read(app, _heard):
        field = wait_for(lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_COMBO_BOX), 30, 0.25)
        if field is None:
            fail("no combo box in the appointments window")
        if field.name != "Date:":
            fail("the date field is named \"%s\", not by its label \"Date:\"" % field.name)
        # The first row the example makes is the dentist's, on Monday 12 January 2026.
        stored = long_date(datetime.date(2026, 1, 12))
        if not pump(lambda: read_value(field) == stored, 10):
            fail("the date field reads \"%s\", expected \"%s\"" % (read_value(field), stored))
        print("Field: combo box \"%s\", value \"%s\"" % (field.name, read_value(field)))
        if not field.getState().contains(pyatspi.STATE_COLLAPSED):
            fail("the closed field is not collapsed")

        # With no window manager a window is made active by a click in it: here in the field's text.
        text = [child for child in field if child.getRole() == pyatspi.ROLE_TEXT]
        if not text:
            fail("no text under the date field")
        box = text[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        Atspi.generate_mouse_event(box.x + box.width // 2, box.y + box.height // 2, "b1c")
        if pump(lambda: focused_within(field), 10) is None:
            fail("the date field did not take the focus")
        press_with_alt(DOWN)
        if pump(lambda: field.getState().contains(pyatspi.STATE_EXPANDED), 10) is None:
            fail("Alt+Down did not open the field's popup")
        table = pump(lambda: table_under(field), 10)
        if table is None:
            fail("no day table under the open field")
        grid = table.queryTable()
        if (grid.nRows, grid.nColumns) != (6, 7):
            fail("the popup's day table is %d x %d, not 6 x 7" % (grid.nRows, grid.nColumns))
        names = [grid.getAccessibleAt(r, c).name for r in range(6) for c in range(7)]
        unnamed = [index for index, name in enumerate(names) if not name]
        if unnamed:
            fail("%d of the popup's cells have no name" % len(unnamed))
        if len(set(names)) != len(names):
            fail("the popup's cells repeat names")
        selected = cell_with(grid, pyatspi.STATE_SELECTED)
        if selected is None or selected.name != stored:
            fail("the popup's selected day is \"%s\", not the field's \"%s\"" % (selected.name if selected else None, stored))
        print("Popup open after Alt+Down: table %d x %d under the field, \"%s\" to \"%s\"" %
              (grid.nRows, grid.nColumns, names[0], names[-1]))

        press(ESCAPE)
        if pump(lambda: field.getState().contains(pyatspi.STATE_COLLAPSED), 10) is None:
            fail("Escape did not close the field's popup")
        if read_value(field) != stored:
            fail("after Escape the field reads \"%s\", expected \"%s\"" % (read_value(field), stored))
        print("After Escape: collapsed, value \"%s\"" % read_value(field))
        return 0

    with tempfile.TemporaryDirectory() as folder:
        return read_program(display, [example, os.path.join(folder, "appointments.sqlite")], "appointments", read)


def focused_within(node):
    import pyatspi
    if node.getState().contains(pyatspi.STATE_FOCUSED):
        return node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None and child.getRole() != pyatspi.ROLE_TABLE and focused_within(child):
            return child
    return None


def read_value(field):
    """What a client reads as the field's value: its own text, None where it has none."""
    try:
        return field.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def run_speech(display, demo):
    """Orca reads the demo's grid: a day later and a month later (PageDown), each spoken with the
    new day's full date, the month's name in it; how soon each is asked to be said is printed."""
    import screen_reader  # beside this file, found by main

    reader = screen_reader.ScreenReader()
    program = None
    try:
        if not reader.start():
            skip("Orca or speech-dispatcher did not come up")
        log = tempfile.TemporaryFile(mode="w+")
        program = subprocess.Popen([demo], env=demo_environment(display), stdout=subprocess.DEVNULL, stderr=log)
        app = wait_for(lambda: application_of(program), 60, 0.25)
        if app is None:
            gone_display(log)
            fail("calendar-demo did not appear on the accessibility bus")
        table, grid = day_grid(app)
        focused = page_keys_on_and_grid_read(app, table, grid)
        if reader.said_after(0, focused.name, 30) is None:
            fail("Orca did not read the focused day \"%s\"" % focused.name)
        day = cell_date(focused)
        steps = [("Right", RIGHT, lambda d: d + datetime.timedelta(days=1)), ("PageDown", PAGE_DOWN, next_month),
                 ("Right", RIGHT, lambda d: d + datetime.timedelta(days=1)), ("PageDown", PAGE_DOWN, next_month)]
        print("What Orca says, and how long after the key it asks for it:")
        for name, key, step in steps:
            target = step(day)
            pump(lambda: False, 1.0)  # the previous step fully said
            moment = time.time()
            press(key)
            # A loaded machine's Orca can take seconds; the time it took is printed either way.
            said = reader.said_after(moment, long_date(target), 30)
            if said is None:
                fail("after %s Orca did not say \"%s\"" % (name, long_date(target)))
            if target.strftime("%B") not in said[1]:
                fail("after %s Orca did not say the month: \"%s\"" % (name, said[1]))
            print("    %-8s %.2f s  \"%s\"" % (name, said[0], said[1]))
            day = target
        return 0
    finally:
        if program is not None:
            stop(program)
        reader.stop()


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("gtest", "demo", "speech", "range", "months", "qml", "field"):
        print(__doc__, file=sys.stderr)
        return 2
    for tool in ("Xvfb", "dbus-run-session"):
        if shutil.which(tool) is None:
            skip(tool + " is not installed")
    launcher = next((path for path in LAUNCHERS if os.access(path, os.X_OK)), None)
    if launcher is None:
        skip("at-spi-bus-launcher is not installed (at-spi2-core)")
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, Gio  # noqa: F401
        if sys.argv[1] in ("demo", "speech", "range", "months", "qml", "field"):
            import pyatspi  # noqa: F401
    except (ImportError, ValueError) as missing:
        skip("python3-gi, gir1.2-atspi-2.0 or python3-pyatspi is missing: %s" % missing)
    if sys.argv[1] == "speech":
        sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[0])))
        import screen_reader
        lacking = screen_reader.missing()
        if lacking:
            skip(lacking + " is not installed")

    if os.environ.get(PRIVATE) != str(os.getpid()):
        # Again, inside a session bus of its own.
        env = dict(os.environ)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        wrapper = ("import os, sys; os.environ['%s'] = str(os.getpid()); sys.argv = sys.argv[1:]; "
                   "exec(compile(open(sys.argv[0]).read(), sys.argv[0], 'exec'))" % PRIVATE)
        try:
            return subprocess.run(["dbus-run-session", "--", sys.executable, "-c", wrapper, __file__] + sys.argv[1:],
                                  env=env, timeout=280).returncode
        except subprocess.TimeoutExpired:
            fail("the run took longer than 280 seconds")

    server, display = start_x_server()
    os.environ["DISPLAY"] = display
    bus = subprocess.Popen([launcher, "--launch-immediately"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        address = wait_for(accessibility_bus_address, 15, 0.1)
        if not address:
            skip("the accessibility bus (at-spi-bus-launcher) did not answer")
        if sys.argv[1] == "gtest":
            return run_gtest(display, sys.argv[2:])
        if sys.argv[1] == "speech":
            return run_speech(display, sys.argv[2])
        if sys.argv[1] == "qml":
            return run_qml(display, sys.argv[2])
        if sys.argv[1] == "range":
            return run_range(display, sys.argv[2])
        if sys.argv[1] == "months":
            return run_months(display, sys.argv[2])
        if sys.argv[1] == "field":
            return run_field(display, sys.argv[2])
        return run_demo(display, sys.argv[2])
    finally:
        bus.terminate()
        server.terminate()


if __name__ == "__main__":
    sys.exit(main())
