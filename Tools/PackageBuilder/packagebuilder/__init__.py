"""Writer of the HMI's resource package formats, independent of the C++ readers."""

TOOL_VERSION = "1.0"
