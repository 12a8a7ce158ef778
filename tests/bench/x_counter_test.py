"""The benchmark's X counter (bench/x_counter.cpp), preloaded into a client of a made-up X server on TCP:
it counts the requests of a display of any number, 100 and above included, and nothing of a TCP
connection that is no X client's.

    x_counter_test.py COUNTER_MODULE"""

import os
import socket
import struct
import subprocess
import sys
import tempfile
import unittest

COUNTER = None
SETUP = b"l\x00\x0b\x00\x00\x00" + b"\x00" * 6  # little-endian, X11.0, no authorisation
NO_OPERATION = b"\x7f\x00\x01\x00"  # NoOperation, one word long

CLIENT = """
import os, socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
os.write(s.fileno(), bytes.fromhex(sys.argv[2]))
s.close()
"""


def listener(first_port):
    """A listening socket on the first free port from `first_port` on."""
    for port in range(first_port, first_port + 900):
        s = socket.socket()
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            s.close()
            continue
        s.listen(1)
        return s, port
    raise RuntimeError(f"no free port from {first_port} to {first_port + 899}")


def requests_counted(port, data):
    with tempfile.NamedTemporaryFile() as records:
        env = dict(os.environ, LD_PRELOAD=COUNTER, ZUMBELO_XCOUNT=records.name)
        subprocess.run([sys.executable, "-c", CLIENT, str(port), data.hex()], env=env, check=True, timeout=20)
        raw = open(records.name, "rb").read()
    return sum(count for _, kind, count in struct.iter_unpack("<QII", raw) if kind == 1)


class XCounter(unittest.TestCase):
    def test_counts_the_requests_of_a_display_numbered_past_99(self):
        server, port = listener(6100)
        with server:
            self.assertEqual(requests_counted(port, SETUP + NO_OPERATION * 3), 3)

    def test_counts_nothing_of_a_connection_that_is_no_x_client(self):
        server, port = listener(6100)
        with server:
            self.assertEqual(requests_counted(port, b"GET / HTTP/1.0\r\n\r\n" + NO_OPERATION * 3), 0)


if __name__ == "__main__":
    COUNTER = os.path.abspath(sys.argv.pop(1))
    unittest.main()
