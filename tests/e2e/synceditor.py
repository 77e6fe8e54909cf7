"""A small sync editor for the end-to-end tests: a TCP server on 127.0.0.1
that speaks the sync editors' protocol to a running velmora.

    synceditor.py PORTFILE WORK SCENARIO

writes the port it listens on to PORTFILE, waits for velmora to connect and
plays SCENARIO ("edit", "reload" or "latency N"). Fails (exit 1, a line on
stderr) when velmora does not do what the protocol and the production promise.
"""
import os
import socket
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from xwdread import mean_rgb  # noqa: E402

WAIT = float(os.environ.get('E2E_WAIT', '90'))
SET_KEY, DELETE_KEY, GET_TRACK, SET_ROW, PAUSE, SAVE_TRACKS = 0, 1, 2, 3, 4, 5


def fail(msg):
    sys.stderr.write('FAIL: %s\n' % msg)
    sys.exit(1)


def until(what, check, limit=WAIT):
    end = time.time() + limit
    while time.time() < end:
        v = check()
        if v:
            return v
        time.sleep(0.05)
    fail(what)


class Editor:
    def __init__(self, server, work):
        self.server, self.work = server, work
        self.rows = []  # SET_ROW values received
        self.buf = b''

    def accept(self):
        self.server.settimeout(WAIT)
        self.conn, _ = self.server.accept()
        self.conn.settimeout(WAIT)
        self.buf = b''
        greeting = self.read(19)
        if greeting != b'hello, synctracker!':
            fail('greeting %r' % greeting)
        self.conn.sendall(b'hello, demo!')
        # The tracks asked for, in order: the editor numbers them so.
        self.tracks = []
        while 'pulse:ringspeed' not in self.tracks:
            cmd = self.read(1)[0]
            if cmd != GET_TRACK:
                fail('expected GET_TRACK, got command %d' % cmd)
            n = struct.unpack('>I', self.read(4))[0]
            self.tracks.append(self.read(n).decode())
        return self.tracks

    def read(self, n):
        while len(self.buf) < n:
            chunk = self.conn.recv(4096)
            if not chunk:
                fail('velmora closed the connection')
            self.buf += chunk
        out, self.buf = self.buf[:n], self.buf[n:]
        return out

    def drain(self, seconds=0.0):
        """Reads the SET_ROW messages that arrived (waiting up to seconds)."""
        self.conn.settimeout(seconds if seconds > 0 else 0.001)
        try:
            while True:
                chunk = self.conn.recv(4096)
                if not chunk:
                    break
                self.buf += chunk
                if seconds > 0:
                    self.conn.settimeout(0.001)
        except (socket.timeout, BlockingIOError):
            pass
        self.conn.settimeout(WAIT)
        while len(self.buf) >= 5:
            if self.buf[0] != SET_ROW:
                fail('unexpected command %d from velmora' % self.buf[0])
            self.rows.append(struct.unpack('>I', self.buf[1:5])[0])
            self.buf = self.buf[5:]

    def set_key(self, track, row, value, interpolation=0):
        self.conn.sendall(struct.pack('>BIIfB', SET_KEY, self.tracks.index(track), row, value, interpolation))

    def send(self, data):
        self.conn.sendall(data)


def colour(work):
    return mean_rgb(work + '/screen/Xvfb_screen0', 10, 10, 60, 60)


def title():
    ids = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', '^time = '], capture_output=True,
                         text=True).stdout.split()
    if not ids:
        return None
    name = subprocess.run(['xdotool', 'getwindowname', ids[0]], capture_output=True, text=True).stdout
    try:
        return int(name.split()[2])
    except (IndexError, ValueError):
        return None


def log_lines(work):
    try:
        return [l[24:].rstrip('\n') for l in open(work + '/log.txt', errors='replace')]
    except OSError:
        return []


def count_log(work, text):
    return sum(1 for l in log_lines(work) if text in l)


def blue(work):
    r, g, b = colour(work)
    return b > 100 and b > 3 * r


def red(work):
    r, g, b = colour(work)
    return r > 100 and r > 3 * b


def scenario_edit(ed, work):
    tracks = ed.accept()
    for name in ('pulse:background.r', 'pulse:background.b', 'still:cameraheight.min', 'still:pulsepower'):
        if name not in tracks:
            fail('velmora did not ask for %s (asked for %d tracks)' % (name, len(tracks)))
    until('the pulse scene did not draw red', lambda: red(work))
    # A key changes the picture within a few frames.
    ed.set_key('pulse:background.r', 0, 0.0)
    ed.set_key('pulse:background.b', 0, 0.9)
    until('SET_KEY did not turn the picture blue', lambda: blue(work))
    # Out of range: refused, logged, the link stays.
    ed.send(struct.pack('>BIIfB', SET_KEY, 100000, 0, 1.0, 0))
    until('a track number out of range was not refused',
          lambda: count_log(work, 'refused a key for track 100000'))
    # While playing the editor hears the rows go by.
    ed.drain(1.5)
    if len(ed.rows) < 2 or ed.rows != sorted(ed.rows):
        fail('velmora did not follow the music with SET_ROW: %r' % ed.rows[:10])
    # PAUSE stops the clock; SET_ROW moves it (10 rows a second).
    ed.send(struct.pack('>BB', PAUSE, 1))
    time.sleep(0.5)
    t1 = until('no title', title)
    time.sleep(1.0)
    t2 = title()
    if t1 != t2:
        fail('PAUSE did not stop the clock: %s then %s' % (t1, t2))
    ed.send(struct.pack('>BI', SET_ROW, 1234))
    until('SET_ROW did not move the clock to 123.4 s', lambda: title() == 123400)
    ed.drain(0.5)
    ed.rows = []
    ed.send(struct.pack('>BB', PAUSE, 0))
    until('after PAUSE 0 the clock did not run on', lambda: (title() or 0) > 123500)
    ed.drain(1.0)
    if not ed.rows or min(ed.rows) < 1234:
        fail('after the seek velmora sent rows %r' % ed.rows[:10])
    # SAVE_TRACKS writes the tracks edited.
    ed.send(struct.pack('>B', SAVE_TRACKS))
    path = work + '/data/tracks/pulse%3abackground%2eb.track'
    until('SAVE_TRACKS wrote no %s' % path, lambda: os.path.exists(path))
    expected = struct.pack('<IIfB', 1, 0, 0.9, 0)
    until('the saved track holds other bytes', lambda: open(path, 'rb').read() == expected)
    # A malformed message: one log line, the link closes, the production plays on.
    ed.send(bytes([9]))
    until('no log line for the malformed message', lambda: count_log(work, 'malformed message: unknown command 9'))
    t1 = title()
    until('the production stopped after the malformed message', lambda: (title() or 0) > (t1 or 0))
    if count_log(work, 'malformed message') != 1:
        fail('more than one line for the malformed message')
    ed.conn.close()
    # It comes back a few seconds later; then the editor vanishes.
    ed.accept()
    ed.conn.close()
    until('no log line for the vanished editor', lambda: count_log(work, 'connection lost'))
    t1 = title()
    until('the production stopped after the editor vanished', lambda: (title() or 0) > (t1 or 0))
    if not blue(work):
        fail('the keys did not stay after the editor went away')


def scenario_reload(ed, work):
    # A second run read the saved files: the picture is blue at once, and
    # saving again writes the same bytes.
    before = {f: open(work + '/data/tracks/' + f, 'rb').read() for f in os.listdir(work + '/data/tracks')}
    ed.accept()
    until('the second run did not read the tracks back', lambda: blue(work))
    for f in before:
        os.remove(work + '/data/tracks/' + f)
    ed.send(struct.pack('>B', SAVE_TRACKS))
    for f, data in before.items():
        until('the second run did not write %s back' % f, lambda: os.path.exists(work + '/data/tracks/' + f))
        if open(work + '/data/tracks/' + f, 'rb').read() != data:
            fail('%s differs after a second run' % f)


def scenario_latency(ed, work, count):
    ed.accept()
    until('the pulse scene did not draw red', lambda: red(work))
    times = []
    for i in range(count):
        to_blue = i % 2 == 0
        t0 = time.time()
        ed.set_key('pulse:background.r', 0, 0.0 if to_blue else 0.8)
        ed.set_key('pulse:background.b', 0, 0.9 if to_blue else 0.1)
        until('key %d did not show' % i, (lambda: blue(work)) if to_blue else (lambda: red(work)))
        times.append((time.time() - t0) * 1000.0)
        ed.drain()
    times.sort()
    print('SET_KEY socket to screen: median %.1f ms, min %.1f, max %.1f over %d keys' %
          (times[len(times) // 2], times[0], times[-1], count))


def main():
    portfile, work, scenario = sys.argv[1], sys.argv[2], sys.argv[3]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(('127.0.0.1', 0))
    server.listen(1)
    with open(portfile + '.tmp', 'w') as f:
        f.write(str(server.getsockname()[1]))
    os.rename(portfile + '.tmp', portfile)
    ed = Editor(server, work)
    if scenario == 'edit':
        scenario_edit(ed, work)
    elif scenario == 'reload':
        scenario_reload(ed, work)
    else:
        scenario_latency(ed, work, int(sys.argv[4]))
    print('editor: ok')


if __name__ == '__main__':
    main()
