"""What a program asks of the X server, read from the counter preloaded into it (bench/x_counter.cpp): the
benchmark and the real-window tests count a draw's reply waits with it."""

import os
import struct
import tempfile


class XCount:
    """What the counter preloaded into a program (bench/x_counter.cpp) recorded: each reply waited for
    and each batch of requests sent, stamped on the monotonic clock."""

    REPLY, REQUESTS = 0, 1

    def __init__(self, bin_dir):
        self.library = os.path.join(bin_dir, "zumbelo-xcount.so")
        fd, self.path = tempfile.mkstemp(prefix="zumbelo-xcount-")
        os.close(fd)

    def env(self):
        return {"LD_PRELOAD": self.library, "ZUMBELO_XCOUNT": self.path}

    def records(self):
        with open(self.path, "rb") as f:
            data = f.read()
        return [(ns / 1e9, kind, count) for ns, kind, count in
                (struct.unpack_from("<QII", data, i) for i in range(0, len(data) - 15, 16))]

    def between(self, t0, t1, kind):
        return sum(count for t, k, count in self.records() if k == kind and t0 <= t < t1)

    def remove(self):
        try:
            os.remove(self.path)
        except FileNotFoundError:
            pass
