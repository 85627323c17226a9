#!/usr/bin/python3
"""Boots the real program headless on copies of packages, with the pump simulation on the
fixed pump port, and reads its log and the volume it leaves behind.

Usage: simbra_boot_runs.py <simbra> variant <package folder> <table> [ID=JSON ...]
           one boot of a demo variant or fixture on the table named, with those `--set`s
       simbra_boot_runs.py <simbra> install <demo folder>
           a fresh volume installs `full`, a second start on it fetches nothing
       simbra_boot_runs.py <simbra> cleanup <demo folder>
           `minimal` installed, then `full` fits only once `minimal` is removed
       simbra_boot_runs.py <simbra> skipped_entry <demo folder>
           `full` installed, then its description given a second entry without a size: the
           next start skips that entry with one warning and fetches nothing
       simbra_boot_runs.py <simbra> hostile <demo folder> <case>
           a fresh volume of `full` whose package files are damaged, or whose boot may write
           no file past a size, as the case names (see HOSTILE): the boot reports the case's
           failure and installs nothing
Run from build/bin; prints PASS or the failures.
"""

import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import msgpack

PYTHON = "/usr/bin/python3"
PUMP_SIM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Tools", "PumpSimulation",
                        "pump_sim.py")
WIRE_PORT = 8891
BOOT_DONE = "Application initialization complete"
BOOT_S = 40
QUIET_S = 1.0
SETTLE_S = 8
SIGTERM_EXIT_S = 10
# The emulated volume's nominal size and the update's reserve per free-space check.
VOLUME_BYTES = 6 * 1024 * 1024
SPACE_RESERVE = 512000


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


class Work:
    """A scratch folder with the processes started in it; everything ends by its pid."""

    def __init__(self, simbra):
        self.simbra = os.path.abspath(simbra)
        self.folder = tempfile.mkdtemp(prefix="simbra_boot_")
        self.processes = []
        self.runs = 0

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    def copy(self, package, name):
        base = os.path.join(self.folder, name)
        shutil.copytree(package, base, symlinks=True)
        return base

    def start_pump(self, table, sets=()):
        """The simulation on the fixed port; another run on this machine may hold the port
        for a while, so it is tried again, 2 s apart."""
        for _ in range(10):
            out = os.path.join(self.folder, "pump_out")
            err = os.path.join(self.folder, "pump_err")
            with open(out, "w") as o, open(err, "w") as e:
                pump = subprocess.Popen(
                    [PYTHON, PUMP_SIM, "--table", table, "--port", str(WIRE_PORT), "--control-port", "0",
                     "--no-stdin", "--quiet"] + [a for value in sets for a in ("--set", value)],
                    stdout=o, stderr=e, stdin=subprocess.DEVNULL,
                    env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
            self.processes.append(pump)
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline and pump.poll() is None:
                if any(line.startswith("READY ") for line in read(out).splitlines()):
                    return pump
                time.sleep(0.05)
            stop(pump)
            time.sleep(2)
        raise Failed("the pump simulation did not get ready: " + read(err).strip())

    def boot(self, base, boot_s=BOOT_S, file_limit=None):
        """One boot to its end and a little beyond, then SIGTERM: the program's log. With a
        `file_limit`, the program may grow no file past that many bytes; its output then
        reaches the log through pipes, which the limit does not cut."""
        self.runs += 1
        log = os.path.join(self.folder, "simbra_%d.out" % self.runs)
        limited = file_limit is not None
        with open(log, "w") as out, open(log + ".err", "w") as err:
            program = subprocess.Popen(
                [self.simbra, "-b", base, "--disable_lua"], stdout=subprocess.PIPE if limited else out,
                stderr=subprocess.PIPE if limited else err, stdin=subprocess.DEVNULL,
                env=dict(os.environ, SDL_VIDEODRIVER="dummy"),
                preexec_fn=(lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit)))
                if limited else None)
        if limited:
            for pipe, path in ((program.stdout, log), (program.stderr, log + ".err")):
                threading.Thread(target=pour, args=(pipe, path), daemon=True).start()
        self.processes.append(program)
        try:
            deadline = time.monotonic() + boot_s
            while BOOT_DONE not in read(log):
                check(program.poll() is None, "the program ended during the boot with %s" % program.returncode)
                check(time.monotonic() < deadline, "no '%s' within %d s" % (BOOT_DONE, boot_s))
                time.sleep(0.1)
            # The first screen builds after the boot: wait until the log stays quiet a while.
            settled = time.monotonic() + SETTLE_S
            size, quiet_since = -1, time.monotonic()
            while time.monotonic() < settled:
                now = os.path.getsize(log)
                if now != size:
                    size, quiet_since = now, time.monotonic()
                elif time.monotonic() - quiet_since >= QUIET_S:
                    break
                time.sleep(0.1)
            check(program.poll() is None, "the program ended after the boot with %s" % program.returncode)
            program.send_signal(signal.SIGTERM)
            try:
                status = program.wait(timeout=SIGTERM_EXIT_S)
            except subprocess.TimeoutExpired:
                raise Failed("still running %d s after SIGTERM" % SIGTERM_EXIT_S)
            check(status == 0, "exit status %d after SIGTERM" % status)
        except Failed as failure:
            raise Failed("%s\n--- log (last 40 lines)\n%s\n--- stderr\n%s"
                         % (failure, "\n".join(read(log).splitlines()[-40:]), read(log + ".err")))
        return read(log)


def pour(pipe, path):
    """Appends what comes through the pipe to the file as it comes, until the pipe ends."""
    with pipe, open(path, "ab", buffering=0) as f:
        for chunk in iter(lambda: os.read(pipe.fileno(), 65536), b""):
            f.write(chunk)


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def container(path):
    """The data array of a package container, its members by name."""
    with open(path, "rb") as f:
        whole = msgpack.unpackb(f.read(), strict_map_key=False, raw=False)
    names = {number: name for name, number in whole["KeyMap"].items()}
    return [{names[k]: v for k, v in entry.items()} for entry in whole["Data"]]


def list_entry(base):
    return container(os.path.join(base, "target", "UiPackageList.uipl"))[0]


def bytes_below(folder):
    return sum(os.path.getsize(os.path.join(top, name)) for top, _, names in os.walk(folder) for name in names)


def resource_times(base):
    folder = os.path.join(base, "target", "resources")
    return {name: os.stat(os.path.join(folder, name)).st_mtime_ns for name in os.listdir(folder)}


def boot_lines(log):
    """What every boot of a demo package must log: the failure handler's line, then the end
    of the initialisation; no unmapped key, no report of a refused text or content."""
    problems = []
    done = log.find(BOOT_DONE)
    handler = max(log.rfind("Activate FailureHandler (set operational)", 0, max(done, 0)),
                  log.rfind("Disable FailureHandler (dont set operational)", 0, max(done, 0)))
    if done < 0 or handler < 0:
        problems.append("no failure-handler line before '%s'" % BOOT_DONE)
    problems += ["unmapped key: " + line.strip() for line in log.splitlines() if "KeyMap: Key not mapped" in line]
    problems += ["reported: " + line.strip() for line in log.splitlines()
                 if re.search(r"Failure reported: \S+ \((2702|2711|2744)\)", line)]
    return problems


def installed(base, entry, log):
    """The first boot of a fresh volume: the update's log lines and the volume it leaves."""
    problems = []
    for line in ("Start update", "Update- Get description file: \\TempTargetDescription.uipd-%d" % entry["id"],
                 "Check for free space for getting missing resources files: ", "Update- performPostUpdateJobs()"):
        if line not in log:
            problems.append("no line '%s'" % line)
    target = os.path.join(base, "target")
    description = os.path.join(target, "package", entry["description"])
    if not os.path.isfile(description):
        return problems + ["no %s" % description]
    if os.stat(description).st_mtime != 1:
        problems.append("history of %s is %d, not 1" % (entry["description"], os.stat(description).st_mtime))
    for resource in container(description):
        path = os.path.join(target, "resources", resource["filename"])
        if not os.path.isfile(path) or os.path.getsize(path) != resource["size"]:
            problems.append("resource %s missing or of another size" % resource["filename"])
    left = [name for name in os.listdir(target) if name.startswith("TempTargetDescription")]
    if left:
        problems.append("temporary files left: %s" % left)
    with open(os.path.join(target, "settings", "LogoSettings.dat"), "rb") as f:
        logos = f.read()
    if len(logos) != 532:
        problems.append("LogoSettings.dat holds %d bytes" % len(logos))
    else:
        names = [logos[at:at + 256].split(b"\0")[0].decode() for at in (20, 276)]
        if names != [entry["bootup_image"], entry["package_download_image"]]:
            problems.append("LogoSettings.dat names %s" % names)
    return problems


def fresh_volume(work, demo, variant):
    """A copy of the variant whose volume holds the package list alone."""
    base = work.copy(os.path.join(demo, variant), variant)
    for name in ("package", "resources", "settings"):
        shutil.rmtree(os.path.join(base, "target", name))
    check(os.listdir(os.path.join(base, "target")) == ["UiPackageList.uipl"], "the volume is not fresh")
    return base


def run_variant(work, package, table, sets):
    base = work.copy(package, "base")
    work.start_pump(os.path.join(base, table), sets)
    return boot_lines(work.boot(base))


def install_full(work, demo):
    """A fresh volume of `full` that one start installed: its folder and list entry."""
    base = fresh_volume(work, demo, "full")
    entry = list_entry(base)
    pump = work.start_pump(os.path.join(base, "pump_parameters_still.json"), ["900=true"])
    log = work.boot(base)
    problems = boot_lines(log) + installed(base, entry, log)
    check(not problems, "first start:\n" + "\n".join(problems))
    stop(pump)
    return base, entry


def run_install(work, demo):
    base, _ = install_full(work, demo)
    times = resource_times(base)
    work.start_pump(os.path.join(base, "pump_parameters_still.json"), ["900=true"])
    log = work.boot(base)
    problems = boot_lines(log)
    if "Start update" in log:
        problems.append("the second start updated")
    if "setNewestPackageInHistory - Nothing to do since file has highest timestamp: 1" not in log:
        problems.append("no 'Nothing to do' line of the package history")
    if resource_times(base) != times:
        problems.append("resources were written again")
    return ["second start: " + p for p in problems]


def run_cleanup(work, demo):
    base = fresh_volume(work, demo, "minimal")
    old = list_entry(base)
    pump = work.start_pump(os.path.join(base, "pump_parameters_still.json"))
    log = work.boot(base)
    problems = boot_lines(log) + installed(base, old, log)
    check(not problems, "minimal:\n" + "\n".join(problems))
    stop(pump)

    full = os.path.join(demo, "full")
    target = os.path.join(base, "target")
    shutil.copyfile(os.path.join(full, "target", "UiPackageList.uipl"), os.path.join(target, "UiPackageList.uipl"))
    shutil.rmtree(os.path.join(base, "simbra_update_source"))
    shutil.copytree(os.path.join(full, "simbra_update_source"), os.path.join(base, "simbra_update_source"))
    new = list_entry(base)
    # The description step asks for the package's size and two reserves; the filler leaves
    # one byte less, and the space the old package takes is enough to make up for it.
    required = new["size"] + 2 * SPACE_RESERVE
    filler = VOLUME_BYTES - bytes_below(target) - required + 1
    check(filler > 0 and VOLUME_BYTES - (bytes_below(target) - old["size"] + filler) >= required,
          "no filler size lets full fit only once minimal is gone")
    with open(os.path.join(target, "filler.bin"), "wb") as f:
        f.write(b"f" * filler)

    work.start_pump(os.path.join(full, "pump_parameters_still.json"), ["900=true"])
    log = work.boot(base)
    problems = boot_lines(log) + installed(base, new, log)
    for line in ("Update- Cleanup oldest package: " + old["description"],
                 "Update- removePackage(\\package\\%s)" % old["description"], "     Delete: \\resources\\"):
        if line not in log:
            problems.append("no line '%s'" % line)
    packages = os.listdir(os.path.join(target, "package"))
    if packages != [new["description"]]:
        problems.append("the package folder holds %s" % packages)
    return ["full over minimal: " + p for p in problems]


def add_entry_without_size(path):
    """Inserts, as the description's second entry, one with a file name and an id but no
    size."""
    with open(path, "rb") as f:
        top = msgpack.unpackb(f.read(), strict_map_key=False, raw=False)
    keys = top["KeyMap"]
    top["Data"].insert(1, {keys["filename"]: "extra.bin", keys["id"]: 99998})
    with open(path, "wb") as f:
        f.write(msgpack.packb(top))


def run_skipped_entry(work, demo):
    base, entry = install_full(work, demo)
    add_entry_without_size(os.path.join(base, "target", "package", entry["description"]))
    work.start_pump(os.path.join(base, "pump_parameters_still.json"), ["900=true"])
    log = work.boot(base)
    problems = boot_lines(log)
    if "Start update" in log:
        problems.append("the start updated")
    warnings = [line.strip() for line in log.splitlines() if line.lstrip().startswith("WARN:")]
    if warnings != ["WARN: Update- Description entry 1 is not valid and is skipped"]:
        problems.append("warnings: %s" % warnings)
    problems += ["reported: " + line.strip() for line in log.splitlines()
                 if re.search(r"Failure reported: \S+ \((2103|2052)\)", line)]
    if os.path.exists(os.path.join(base, "target", "resources", "extra.bin")):
        problems.append("the skipped entry's file was fetched")
    return problems


def damage(path, how):
    """Rewrites a package container so that its "Data" header claims `how` entries (an int)
    over the real ones, or ("cut") any file so that it keeps its first half."""
    with open(path, "rb") as f:
        whole = f.read()
    if how == "cut":
        data = whole[:len(whole) // 2]
    else:
        top = msgpack.unpackb(whole, strict_map_key=False, raw=False)
        data = msgpack.packb({k: v for k, v in top.items() if k != "Data"})
        # The map header counts "Data" again, which follows as the last pair.
        data = bytes([data[0] + 1]) + data[1:] + msgpack.packb("Data") + b"\xdd" + how.to_bytes(4, "big")
        data += b"".join(msgpack.packb(entry) for entry in top["Data"])
    with open(path, "wb") as f:
        f.write(data)


# case: (file below the package folder, damage, failure reported, the boot's file-size limit)
HOSTILE = {
    "description_claim": ("simbra_update_source/Packages/DemoFull.uipd", 0xFFFFFFFF, 2103, None),
    "description_cut": ("simbra_update_source/Packages/DemoFull.uipd", "cut", 2103, None),
    "volume_list_claim": ("target/UiPackageList.uipl", 0xFFFFFFFF, 2114, None),
    "source_list_claim": ("simbra_update_source/UiPackageList.uipl", 1000000, 2102, None),
    # Half of its declared size: refused at every attempt.
    "resource_cut": ("simbra_update_source/Files/pkg_fr.dta", "cut", 2104, None),
    # The description (about 10 KB) cannot be stored, as on a full disk.
    "file_size_limit": (None, None, 2102, 8192),
}
# Two fatal reports, each showing the error screen for 10 s, come on top of the boot.
HOSTILE_BOOT_S = 60


def run_hostile(work, demo, case):
    name, how, failure, file_limit = HOSTILE[case]
    base = fresh_volume(work, demo, "full")
    if name is not None:
        damage(os.path.join(base, name), how)
    work.start_pump(os.path.join(base, "pump_parameters_still.json"), ["900=true"])
    log = work.boot(base, HOSTILE_BOOT_S, file_limit)
    problems = []
    if not re.search(r"Failure reported: \S+ \(%d\)" % failure, log):
        problems.append("no report of %d" % failure)
    target = os.path.join(base, "target")
    for folder in ("package", "resources"):
        if os.listdir(os.path.join(target, folder)):
            problems.append("%s holds %s" % (folder, sorted(os.listdir(os.path.join(target, folder)))[:5]))
    if os.path.exists(os.path.join(target, "TempTargetDescription.uipd")):
        problems.append("the temporary description was left")
    return problems


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    work = Work(argv[1])
    try:
        mode = argv[2]
        if mode == "variant" and len(argv) >= 5:
            problems = run_variant(work, argv[3], argv[4], argv[5:])
        elif mode == "install":
            problems = run_install(work, argv[3])
        elif mode == "cleanup":
            problems = run_cleanup(work, argv[3])
        elif mode == "skipped_entry":
            problems = run_skipped_entry(work, argv[3])
        elif mode == "hostile" and len(argv) == 5 and argv[4] in HOSTILE:
            problems = run_hostile(work, argv[3], argv[4])
        else:
            sys.exit(__doc__)
    except Failed as failure:
        problems = [str(failure)]
    finally:
        work.close()
    if problems:
        print("FAIL\n" + "\n".join(problems))
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
