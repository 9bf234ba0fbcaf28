#!/usr/bin/env python3
"""Removes what `cmake --install` wrote into one DESTDIR and prefix.

The install leaves a record of each install in BUILD_DIR/install-records/
(packaging/install_record.cmake): the files it wrote and the folders it made.
This removes those files, then those folders where they are empty, and
nothing else: not a file of another DESTDIR or prefix, not a folder that
was there before, and never a path that leads out of DESTDIR (through a
symbolic link, say). Exit status 0 when all of the record is gone, 1 when
something was left (it stays in the record), 2 on wrong use.
"""

import argparse
import subprocess
import os
import sys


def read_record(path):
    record = {"destdir": "", "prefix": "", "folders": [], "files": [], "path": path}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            key, _, value = line.partition(" ")
            if key in ("destdir", "prefix"):
                record[key] = value
            elif key == "folder":
                record["folders"].append(value)
            elif key == "file":
                record["files"].append(value)
    return record


def normal_prefix(prefix):
    prefix = os.path.normpath(prefix)
    return "/" if prefix == "//" else prefix


def find_record(records_dir, destdir, prefix):
    if not os.path.isdir(records_dir):
        return None, []
    records = [read_record(os.path.join(records_dir, name))
               for name in sorted(os.listdir(records_dir)) if name.endswith(".txt")]
    for record in records:
        if record["destdir"] == destdir and record["prefix"] == prefix:
            return record, records
    return None, records


def inside(path, root):
    """Whether the real path of `path` is `root` or below it."""
    real = os.path.realpath(path)
    return real == root or real.startswith(root.rstrip("/") + "/")


def write_record(record, files, folders):
    if not files and not folders:
        os.remove(record["path"])
        return
    with open(record["path"], "w", encoding="utf-8") as f:
        f.write("# quirto install record: packaging/uninstall.py reads it\n")
        f.write(f"destdir {record['destdir']}\nprefix {record['prefix']}\n")
        f.writelines(f"folder {d}\n" for d in folders)
        f.writelines(f"file {p}\n" for p in files)


# What update-mime-database writes beside the packages/ it reads.
MIME_DATABASE = ("aliases", "generic-icons", "globs", "globs2", "icons", "magic", "mime.cache",
                 "subclasses", "treemagic", "types", "version", "XMLnamespaces")


def desktop_caches(root, prefix):
    """The MIME database and the desktop entries' cache, made again without
    Quirto's type and entry; where nothing else is left to read, their files
    go, so that the folders the install made can go too."""
    share = os.path.join(root, prefix.lstrip("/"), "share")
    mime = os.path.join(share, "mime")
    packages = os.path.join(mime, "packages")
    if os.path.isdir(mime) and not os.path.islink(mime) and inside(mime, root):
        if os.path.isdir(packages) and any(n.endswith(".xml") for n in os.listdir(packages)):
            run("update-mime-database", mime)
        else:
            for n in MIME_DATABASE:
                remove_generated(os.path.join(mime, n))
            for kind in ("application",):
                remove_generated(os.path.join(mime, kind, "x-quirto.xml"))
                try:
                    os.rmdir(os.path.join(mime, kind))
                except OSError:
                    pass
    apps = os.path.join(share, "applications")
    if os.path.isdir(apps) and not os.path.islink(apps) and inside(apps, root):
        if any(n.endswith(".desktop") for n in os.listdir(apps)):
            if os.path.exists(os.path.join(apps, "mimeinfo.cache")):
                run("update-desktop-database", apps)
        else:
            remove_generated(os.path.join(apps, "mimeinfo.cache"))


def remove_generated(path):
    if os.path.isfile(path) and not os.path.islink(path):
        os.remove(path)
        print(f"-- Removed: {path}")


def run(tool, folder):
    try:
        status = subprocess.run([tool, folder]).returncode
    except OSError:
        status = None
    if status == 0:
        print(f"-- Updated: {folder} ({tool})")
    else:
        print(f"uninstall: run {tool} {folder} (it {'is missing' if status is None else 'failed'})",
              file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir", help="the build tree the install ran from")
    parser.add_argument("--destdir", default=os.environ.get("DESTDIR", ""),
                        help="the DESTDIR of the install (default: $DESTDIR, none)")
    parser.add_argument("--prefix", default="",
                        help="the prefix of the install (default: the build's CMAKE_INSTALL_PREFIX)")
    args = parser.parse_args()

    prefix = args.prefix
    if not prefix:
        cache = os.path.join(args.build_dir, "CMakeCache.txt")
        try:
            with open(cache, encoding="utf-8") as f:
                for line in f:
                    if line.startswith("CMAKE_INSTALL_PREFIX:"):
                        prefix = line.split("=", 1)[1].strip()
        except OSError:
            print(f"uninstall: {args.build_dir} is not a build tree", file=sys.stderr)
            return 2
    prefix = normal_prefix(prefix)
    destdir = os.path.realpath(args.destdir) if args.destdir else ""
    if destdir == "/":
        destdir = ""
    root = destdir or "/"

    records_dir = os.path.join(args.build_dir, "install-records")
    record, records = find_record(records_dir, destdir, prefix)
    if record is None:
        print(f"uninstall: {args.build_dir} installed nothing into DESTDIR={destdir or '(none)'} "
              f"with prefix {prefix}", file=sys.stderr)
        for other in records:
            print(f"  it did install into DESTDIR={other['destdir'] or '(none)'} "
                  f"with prefix {other['prefix']}", file=sys.stderr)
        return 1

    left_files, left_folders = [], []
    for path in record["files"]:
        target = destdir + path
        if not os.path.isabs(path) or os.path.normpath(path) != path:
            print(f"uninstall: kept {target}: not a plain absolute path", file=sys.stderr)
            left_files.append(path)
            continue
        if not os.path.lexists(target):
            continue
        # the folder it is in must really be inside DESTDIR; the file itself
        # may be a link (the link goes, not what it points to)
        if not inside(os.path.dirname(target), root):
            print(f"uninstall: kept {target}: it leads out of {root}", file=sys.stderr)
            left_files.append(path)
            continue
        if os.path.isdir(target) and not os.path.islink(target):
            print(f"uninstall: kept {target}: it is a folder now", file=sys.stderr)
            left_files.append(path)
            continue
        try:
            os.remove(target)
            print(f"-- Removed: {target}")
        except OSError as e:
            print(f"uninstall: kept {target}: {e.strerror}", file=sys.stderr)
            left_files.append(path)

    desktop_caches(root, prefix)

    # deepest first, so that a folder's own folders go before it
    for path in sorted(record["folders"], key=lambda p: p.count("/"), reverse=True):
        target = destdir + path
        if os.path.islink(target):
            left_folders.append(path)
            continue
        if not os.path.isdir(target):
            continue
        if not inside(target, root) or os.path.realpath(target) == root:
            print(f"uninstall: kept {target}: it leads out of {root}", file=sys.stderr)
            left_folders.append(path)
            continue
        if os.listdir(target):
            # something not ours is in it: it stays, and so does its record
            left_folders.append(path)
            continue
        try:
            os.rmdir(target)
            print(f"-- Removed: {target}/")
        except OSError as e:
            print(f"uninstall: kept {target}/: {e.strerror}", file=sys.stderr)
            left_folders.append(path)

    write_record(record, left_files, left_folders)
    if left_files:
        print(f"uninstall: {len(left_files)} file(s) kept; {record['path']} lists them",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
