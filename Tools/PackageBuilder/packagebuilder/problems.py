"""Validation findings, one line each: "<source file>: <path inside it>: <message>"."""


class Problems:
    def __init__(self):
        self.lines = []
        self.warnings = []

    def add(self, source, path, message):
        self.lines.append("%s: %s: %s" % (source, path or "/", message))

    def warn(self, source, path, message):
        """A finding the HMI lives with: printed, but the build goes on."""
        self.warnings.append("%s: %s: warning: %s" % (source, path or "/", message))

    def __bool__(self):
        return bool(self.lines)


def join(path, step):
    if isinstance(step, int):
        return "%s[%d]" % (path, step)
    return "%s.%s" % (path, step) if path else step
