"""Validation findings, one line each: "<source file>: <path inside it>: <message>"."""


class Problems:
    def __init__(self):
        self.lines = []

    def add(self, source, path, message):
        self.lines.append("%s: %s: %s" % (source, path or "/", message))

    def __bool__(self):
        return bool(self.lines)


def join(path, step):
    if isinstance(step, int):
        return "%s[%d]" % (path, step)
    return "%s.%s" % (path, step) if path else step
