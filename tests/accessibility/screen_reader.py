"""A real screen reader for the bus test: Orca speaking through a private speech-dispatcher with
espeak-ng, its sound going to libao's null driver, and speech-dispatcher's log telling what was
said and when it was asked to be said.

Start it inside the private session and accessibility bus of a11y_bus.py, before the program it is
to read; `said_after(moment, text)` waits for an utterance holding `text` asked for after `moment`
(a time.time() value) and gives it with the seconds it took.
"""
import datetime
import os
import re
import shutil
import subprocess
import tempfile
import time

MODULE = "/usr/lib/speech-dispatcher-modules/sd_espeak-ng"
LINE = re.compile(r"^\[(\w{3} \w{3} +\d+ \d\d:\d\d:\d\d \d{4}) : (\d+)\] speechd: +\d+:DATA:\|(.*)$")


def missing():
    """What is not installed, or None."""
    for tool in ("orca", "speech-dispatcher"):
        if shutil.which(tool) is None:
            return tool
    if not os.access(MODULE, os.X_OK):
        return "speech-dispatcher-espeak-ng"
    return None


class ScreenReader:
    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="a11y-reader-")
        self.processes = []
        self.env = dict(os.environ)
        self.env.update({"HOME": self.home, "XDG_RUNTIME_DIR": self.home + "/run",
                         "XDG_CONFIG_HOME": self.home + "/config", "XDG_DATA_HOME": self.home + "/data",
                         "XDG_CACHE_HOME": self.home + "/cache", "GSETTINGS_BACKEND": "memory"})
        for folder in ("run", "config/speech-dispatcher", "data", "cache", "log"):
            os.makedirs(os.path.join(self.home, folder), exist_ok=True)
        os.chmod(self.home + "/run", 0o700)
        with open(self.home + "/.libao", "w") as libao:
            libao.write("default_driver=null\n")
        self.config = self.home + "/config/speech-dispatcher"
        with open(self.config + "/speechd.conf", "w") as conf:
            conf.write('LogLevel 5\nLogDir "%s/log"\nAudioOutputMethod "libao"\nDefaultModule espeak-ng\n'
                       'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n' % self.home)
        self.log = self.home + "/log/speech-dispatcher.log"

    def start(self):
        """Speech-dispatcher, then Orca once the log shows the server listening; False when either
        does not come up."""
        socket = self.home + "/run/speechd.sock"
        self.processes.append(subprocess.Popen(
            ["speech-dispatcher", "-s", "-t", "0", "-C", self.config, "-S", socket, "-L", self.home + "/log", "-l", "5"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        deadline = time.monotonic() + 20
        while not os.path.exists(socket) and time.monotonic() < deadline:
            time.sleep(0.1)
        if not os.path.exists(socket):
            return False
        self.env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        self.processes.append(subprocess.Popen(["orca", "--replace"], env=self.env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        # Orca greets once it is reading the bus.
        return self.said_after(0, "Screen reader on", 60) is not None

    def utterances(self):
        """(time, text) of everything asked to be said, in order."""
        said = []
        try:
            with open(self.log, errors="replace") as log:
                for line in log:
                    found = LINE.match(line.rstrip("\n"))
                    if not found:
                        continue
                    moment = datetime.datetime.strptime(re.sub(" +", " ", found.group(1)), "%a %b %d %H:%M:%S %Y")
                    text = re.sub(r"<[^>]*>", "", found.group(3)).strip()
                    said.append((time.mktime(moment.timetuple()) + int(found.group(2)) / 1e6, text))
        except FileNotFoundError:
            pass
        return said

    def said_after(self, moment, text, seconds=10):
        """(seconds after `moment`, utterance) of the first utterance holding `text` asked for after
        `moment`, waiting up to `seconds` for it; None if none comes."""
        deadline = time.monotonic() + seconds
        while True:
            for when, utterance in self.utterances():
                if when >= moment and text in utterance:
                    return when - moment, utterance
            if time.monotonic() > deadline:
                return None
            time.sleep(0.05)

    def stop(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(self.home, ignore_errors=True)
