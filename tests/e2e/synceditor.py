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

    def accept(self, like_the_editor=False):
        """Greets velmora; like_the_editor: as the real editor does, pauses
        it and sends its own cursor (row 0) with the greeting."""
        self.server.settimeout(WAIT)
        self.conn, _ = self.server.accept()
        self.conn.settimeout(WAIT)
        self.buf = b''
        greeting = self.read(19)
        if greeting != b'hello, synctracker!':
            fail('greeting %r' % greeting)
        extra = struct.pack('>BBBI', PAUSE, 1, SET_ROW, 0) if like_the_editor else b''
        self.conn.sendall(b'hello, demo!' + extra)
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
    # The editor's cursor ends where the clock stopped (10 rows a second).
    ed.drain(0.3)
    if not ed.rows or ed.rows[-1] != t2 // 100:
        fail('paused at %d ms velmora last sent row %r, not %d' % (t2, ed.rows[-1:], t2 // 100))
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
    # It comes back a few seconds later, greeted as the real editor greets:
    # paused, but at its own time, whose row it sends (not the editor's row 0).
    ed.accept(like_the_editor=True)
    ed.rows = []
    ed.drain(1.0)
    t1 = until('no title', title)
    time.sleep(0.5)
    if title() != t1 or t1 < 123400:
        fail('connecting did not pause velmora at its own time: %s then %s' % (t1, title()))
    if ed.rows[-1:] != [t1 // 100]:
        fail('on connecting at %d ms velmora sent rows %r' % (t1, ed.rows[-5:]))
    ed.send(struct.pack('>BB', PAUSE, 0))
    until('after PAUSE 0 the clock did not run on', lambda: (title() or 0) > t1)
    # Then the editor vanishes.
    ed.conn.close()
    until('no log line for the vanished editor', lambda: count_log(work, 'connection lost'))
    t1 = title()
    until('the production stopped after the editor vanished', lambda: (title() or 0) > (t1 or 0))
    if not blue(work):
        fail('the keys did not stay after the editor went away')


def scenario_reload(ed, work):
    # A second run read the saved files: the picture is blue at once, and
    # saving again writes the same bytes.
    tracks = work + '/data/tracks/'
    before = {f: open(tracks + f, 'rb').read() for f in os.listdir(tracks)}
    ed.accept()
    until('the second run did not read the tracks back', lambda: blue(work))
    # This editor shows none of the keys velmora read: one line says so and
    # names the command that writes them as the editor's document.
    until('no log line for the keys the editor does not show',
          lambda: count_log(work, 'play here but the editor does not show them'))
    if count_log(work, 'velmora-script --tracks data/tracks --editor-xml') != 1:
        fail('not one line naming the --editor-xml command')
    for f in before:
        os.remove(tracks + f)
    ed.send(struct.pack('>B', SAVE_TRACKS))
    for f, data in before.items():
        until('the second run did not write %s back' % f, lambda: os.path.exists(tracks + f))
        if open(tracks + f, 'rb').read() != data:
            fail('%s differs after a second run' % f)
    # Keys in the same packet as a save, behind it: kept (not undone by
    # reading back the files the save wrote) and in the files of the next save.
    ed.send(struct.pack('>B', SAVE_TRACKS) + struct.pack('>BIIfB', SET_KEY, ed.tracks.index('pulse:background.r'), 0,
                                                         0.9, 0) +
            struct.pack('>BIIfB', SET_KEY, ed.tracks.index('pulse:background.b'), 0, 0.0, 0))
    until('the keys behind SAVE_TRACKS did not turn the picture red', lambda: red(work))
    time.sleep(1.5)
    if not red(work):
        fail('the keys behind SAVE_TRACKS were undone')
    ed.send(struct.pack('>B', SAVE_TRACKS))
    until('the next save did not hold the keys sent behind the first',
          lambda: open(tracks + 'pulse%3abackground%2eb.track', 'rb').read() == struct.pack('<IIfB', 1, 0, 0.0, 0))
    # A track whose last key is deleted plays the script's value and its
    # file goes: the background's red is the script's 0.8 again.
    ed.send(struct.pack('>BII', DELETE_KEY, ed.tracks.index('pulse:background.r'), 0) + struct.pack('>B', SAVE_TRACKS))
    until('the emptied track left its file', lambda: not os.path.exists(tracks + 'pulse%3abackground%2er.track'))
    until('the emptied track did not give the script its value back', lambda: red(work))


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
