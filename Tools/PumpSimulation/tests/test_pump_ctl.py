#!/usr/bin/python3
"""pump_ctl.py against a stand-in control port on an ephemeral loopback port."""

import os
import socket
import subprocess
import threading
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pump_ctl.py")
PYTHON = "/usr/bin/python3"


class ControlPort:
    """Accepts one connection, reads one command line and answers as told."""

    def __init__(self, answer):
        self.server = socket.socket()
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(1)
        self.port = self.server.getsockname()[1]
        self.received = None
        self.thread = threading.Thread(target=self.serve, args=(answer,), daemon=True)
        self.thread.start()

    def serve(self, answer):
        conn, _ = self.server.accept()
        with conn:
            data = b""
            while b"\n" not in data:
                chunk = conn.recv(100)
                if not chunk:
                    break
                data += chunk
            self.received = data.decode()
            if answer == "silent":
                conn.recv(100)  # until the client gives up and closes
            elif answer is not None:
                conn.sendall(answer.encode())

    def close(self):
        self.thread.join(5)
        self.server.close()


def run(port, *command, timeout="5"):
    return subprocess.run([PYTHON, TOOL, "--port", str(port), "--timeout", timeout] + list(command),
                          capture_output=True, text=True, timeout=30)


class PumpCtlTest(unittest.TestCase):
    def test_replies_and_exit_status(self):
        cases = [("OK 3 ids\n", 0, "OK 3 ids\n"), ("ERR unknown id 9\n", 1, "ERR unknown id 9\n"),
                 ("OK partial", 1, ""), (None, 1, "")]
        for answer, status, out in cases:
            with self.subTest(answer=answer):
                port = ControlPort(answer)
                result = run(port.port, "fail", "404", "error")
                port.close()
                self.assertEqual(port.received, "fail 404 error\n")
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(result.stdout, out)

    def test_no_reply_within_the_time_out(self):
        port = ControlPort("silent")
        result = run(port.port, "status", timeout="0.5")
        port.close()
        self.assertEqual(result.returncode, 1)
        self.assertIn("no reply", result.stderr)

    def test_nothing_listening(self):
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        free = probe.getsockname()[1]
        probe.close()
        result = run(free, "status")
        self.assertEqual(result.returncode, 1)
        self.assertIn("cannot reach", result.stderr)


if __name__ == "__main__":
    unittest.main()
