#!/usr/bin/env python3
"""The engine as a host program gets it: installs a build into an empty prefix, checks what the
prefix holds, compiles every installed header on its own against the prefix, builds
examples/host with nothing but CMAKE_PREFIX_PATH pointing at the prefix, runs it offscreen and
checks what it wrote (the pages' texts with pdftotext, the codes with ZXingReader on pdftoppm's
raster of every label).

Exit status 0 on success, 77 when a tool it needs is missing, 1 on a failed check."""

import argparse
import csv
import json
import os
import re
import shutil
import subprocess
import sys

SKIP = 77
ROWS, COLUMNS = 7, 3
TOOLS = ["pdfinfo", "pdftotext", "pdftoppm", "ZXingReader", "convert", "pkg-config"]

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, flush=True)


def run(cmd, **kw):
    print("+ " + " ".join(cmd), flush=True)
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw)
    if result.returncode != 0:
        print(result.stdout)
        raise SystemExit("command failed (%d): %s" % (result.returncode, " ".join(cmd)))
    return result.stdout


def configure_args(args, prefix):
    """A fresh CMake project that may find packages only in the prefix (and the system)."""
    out = ["-G", args.generator, "-DCMAKE_PREFIX_PATH=" + prefix, "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF",
           "-DCMAKE_CXX_COMPILER=" + args.cxx]
    if args.launcher:
        out.append("-DCMAKE_CXX_COMPILER_LAUNCHER=" + args.launcher)
    return out


def check_tree(prefix):
    """Libraries, Taldor, the headers (the host's one header at the top) and the package files; no
    test, benchmark or fuzz program; the host's header only there."""
    for must in ["bin/taldor", "include/pondari/pondari.h", "include/pondari/component/factory.h",
                 "include/pondari/document/base_label.h"]:
        if not os.path.isfile(os.path.join(prefix, must)):
            fail("the prefix lacks " + must)
    configs = [os.path.join(d, f) for d, _, files in os.walk(prefix) for f in files
               if f in ("PondariConfig.cmake", "PondariConfigVersion.cmake", "PondariTargets.cmake")]
    if len(configs) != 3:
        fail("package files found: %s" % configs)
    for d, _, files in os.walk(prefix):
        for f in files:
            path = os.path.join(d, f)
            rel = os.path.relpath(path, prefix)
            if re.search(r"(test|bench|fuzz)", f, re.IGNORECASE):
                fail("installed " + rel)
            if rel.startswith("include/"):
                if not f.endswith(".h"):
                    fail("installed a non-header under include/: " + rel)
                if f == "pondari.h" and rel != "include/pondari/pondari.h":
                    fail("installed the host's header a second time as " + rel)
            elif os.access(path, os.X_OK) and not os.path.islink(path) and not re.search(r"\.so(\.|$)", f) \
                    and rel != "bin/taldor":
                fail("installed an unexpected program " + rel)


def check_headers(args, prefix, work, shard=(1, 1)):
    """One translation unit per installed header, each including it twice, compiled in one
    project with the engine's warnings as errors; of shard (K, N) only every N-th header from the
    K-th on, in a project of its own."""
    include_root = os.path.join(prefix, "include")
    headers = sorted(os.path.relpath(os.path.join(d, f), include_root)
                     for d, _, files in os.walk(os.path.join(include_root, "pondari")) for f in files
                     if f.endswith(".h"))
    first, count = shard
    headers = headers[first - 1::count]
    tag = "" if count == 1 else "-%d-of-%d" % (first, count)
    project = os.path.join(work, "headers" + tag)
    shutil.rmtree(project, ignore_errors=True)
    os.makedirs(os.path.join(project, "tu"))
    sources = []
    for h in headers:
        name = "tu/" + re.sub(r"[^A-Za-z0-9]", "_", h) + ".cpp"
        with open(os.path.join(project, name), "w") as f:
            f.write("#include <%s>\n#include <%s>\n" % (h, h))
        sources.append(name)
    with open(os.path.join(project, "CMakeLists.txt"), "w") as f:
        f.write("cmake_minimum_required(VERSION 3.25)\nproject(PondariHeaders LANGUAGES CXX)\n"
                "find_package(Pondari 0.1 REQUIRED)\n"
                "add_library(headers OBJECT\n  %s)\n"
                "target_link_libraries(headers PRIVATE Pondari::Pondari)\n"
                "# The engine's include folders as the host's own, not as system folders.\n"
                "set_target_properties(Pondari::options PROPERTIES SYSTEM FALSE)\n"
                "target_compile_options(headers PRIVATE -Wall -Wextra -Wno-unused-parameter -Werror)\n"
                % "\n  ".join(sources))
    build = os.path.join(work, "headers-build" + tag)
    shutil.rmtree(build, ignore_errors=True)
    run(["cmake", "-S", project, "-B", build] + configure_args(args, prefix))
    result = subprocess.run(["cmake", "--build", build, "-j", str(args.jobs), "--", "-k", "0"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        errors = [line for line in result.stdout.splitlines() if "error" in line]
        print("\n".join(errors[:60]))
        fail("installed headers that do not compile on their own (see above)")
    print("%d installed headers compile on their own%s" % (len(headers), tag and " (shard %d of %d)" % shard),
          flush=True)


def build_with_pkg_config(args, prefix, example, build):
    """examples/host compiled and linked with the flags of pondari.pc alone; the program's path."""
    pc_dirs = [d for d, _, files in os.walk(prefix) if "pondari.pc" in files]
    if len(pc_dirs) != 1:
        fail("pondari.pc found in %s" % pc_dirs)
        return None
    env = dict(os.environ, PKG_CONFIG_PATH=pc_dirs[0])
    flags = run(["pkg-config", "--cflags", "--libs", "pondari"], env=env).split()
    # The scratch prefix may lie inside the source tree (a build folder in the checkout): only a
    # path into the tree that is not the prefix counts.
    inside = lambda f: os.path.realpath(args.source) in f.replace(os.path.realpath(prefix), "").replace(prefix, "")
    if any(inside(f) for f in flags):
        fail("pondari.pc names the source tree: " + " ".join(flags))
    program = os.path.join(build, "pondari_host_pc")
    run([args.cxx, os.path.join(example, "host.cpp"), "-o", program] + flags)
    return program


def pdf_pages(pdf):
    info = run(["pdfinfo", pdf])
    match = re.search(r"^Pages:\s+(\d+)", info, re.MULTILINE)
    return int(match.group(1)) if match else 0


def page_text(pdf, page):
    return " ".join(run(["pdftotext", "-f", str(page), "-l", str(page), "-layout", pdf, "-"]).split())


def cell_codes(pdf, page, work, stem):
    """The Code 128 and QR code read in each label cell of a page, in reading order."""
    png = os.path.join(work, "%s-%d" % (stem, page))
    run(["pdftoppm", "-r", "300", "-gray", "-f", str(page), "-l", str(page), "-singlefile", "-png", pdf, png])
    tiles = os.path.join(work, "%s-%d-cell" % (stem, page))
    run(["convert", png + ".png", "-crop", "%dx%d@" % (COLUMNS, ROWS), "+repage", tiles + "-%02d.png"])
    files = [tiles + "-%02d.png" % i for i in range(ROWS * COLUMNS)]
    decoded = {}
    for fmt in ("Code128", "QRCode"):
        out = subprocess.run(["ZXingReader", "-1", "-format", fmt] + files, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True).stdout
        for line in out.splitlines():
            match = re.match(r'^(\S+) (\S+) "(.*)"$', line)
            if match:
                decoded[(match.group(1), match.group(2))] = match.group(3)
    return [(decoded.get((f, "Code128")), decoded.get((f, "QRCode"))) for f in files]


def check_outputs(out, work, products):
    per_page = ROWS * COLUMNS
    # The saved document: the CSV file and one label's items with what each is bound to.
    with open(os.path.join(out, "labels.json"), encoding="utf-8-sig") as f:
        saved = json.load(f)
    items, csv_files = [], []

    def walk(node):
        if isinstance(node, dict):
            if "TypeName" in node:
                bound = [v["Field"] for v in node.values() if isinstance(v, dict) and "Field" in v]
                items.append((node["TypeName"], bound[0] if bound else None))
            if "CsvFileName" in node:
                csv_files.append(os.path.basename(node["CsvFileName"]))
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)

    walk(saved)
    expected = [("Rectangle", None), ("Text", "Name"), ("Barcode", "Code"), ("QRCode", "Code"), ("Text", "Serial")]
    if items != expected or csv_files != ["products.csv"]:
        fail("labels.json holds %s bound to %s" % (items, csv_files))

    # The run: every product on its page, with its serial number and both codes in its cell.
    run_pdf = os.path.join(out, "run.pdf")
    pages = (len(products) + per_page - 1) // per_page
    if pdf_pages(run_pdf) != pages:
        fail("run.pdf has %d pages, not %d" % (pdf_pages(run_pdf), pages))
    for page in range(1, pages + 1):
        text = page_text(run_pdf, page)
        first = (page - 1) * per_page
        for i, (name, code) in enumerate(products[first:first + per_page], start=first + 1):
            for word in (name, "No. %04d" % i):
                if word not in text:
                    fail("run.pdf page %d lacks %r" % (page, word))
        codes = cell_codes(run_pdf, page, work, "run")
        for i, (name, code) in enumerate(products[first:first + per_page]):
            if codes[i] != (code, code):
                fail("run.pdf page %d cell %d reads %s, not %s twice" % (page, i + 1, codes[i], code))

    # The export: page 1 with the first records.
    page1 = os.path.join(out, "page1.pdf")
    if pdf_pages(page1) != 1:
        fail("page1.pdf has %d pages" % pdf_pages(page1))
    text = page_text(page1, 1)
    for name, _ in products[:per_page]:
        if name not in text:
            fail("page1.pdf lacks %r" % name)
    codes = cell_codes(page1, 1, work, "page1")
    if codes != [(code, code) for _, code in products[:per_page]]:
        fail("page1.pdf reads %s" % codes)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the engine's build folder")
    parser.add_argument("--source", required=True, help="the engine's source folder (for examples/host)")
    parser.add_argument("--work", required=True, help="a scratch folder, emptied first")
    parser.add_argument("--generator", default="Ninja")
    parser.add_argument("--cxx", default="c++")
    parser.add_argument("--launcher", default="")
    parser.add_argument("--jobs", type=int, default=2)
    # The check in steps, so that each runs as a test of its own: the install into the scratch
    # prefix first (it empties the scratch folder), then the header shards and the host example
    # against that prefix, in any order or side by side.
    parser.add_argument("--step", choices=["all", "install", "headers", "host", "host-pc"], default="all")
    parser.add_argument("--shard", default="1/1", help="K/N: the headers check compiles every N-th header from the K-th on")
    args = parser.parse_args()
    match = re.fullmatch(r"(\d+)/(\d+)", args.shard)
    shard = (int(match.group(1)), int(match.group(2))) if match else (0, 0)
    if not 1 <= shard[0] <= shard[1]:
        parser.error("--shard takes K/N with 1 <= K <= N")

    missing = [t for t in TOOLS if shutil.which(t) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIP

    work = os.path.abspath(args.work)
    prefix = os.path.join(work, "prefix")
    if args.step in ("all", "install"):
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        run(["cmake", "--install", args.build, "--prefix", prefix])
        check_tree(prefix)
    elif not os.path.isfile(os.path.join(prefix, "include", "pondari", "pondari.h")):
        fail("the scratch prefix %s holds no installed engine: run the install step first" % prefix)
        return 1
    if args.step in ("all", "headers"):
        check_headers(args, prefix, work, shard)
    if args.step in ("all", "host"):
        check_host(args, prefix, work)
    if args.step in ("all", "host-pc"):
        check_host_pc(args, prefix, work)

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print({"all": "the installed engine builds and runs the host example",
           "install": "the engine installs as a host expects",
           "headers": "the installed headers compile on their own",
           "host": "the installed engine builds and runs the host example",
           "host-pc": "the host example builds through pkg-config and prints the same run"}[args.step])
    return 0


def check_host(args, prefix, work):
    """The example, from its own folder, against the prefix: the source tree is on no include
    path."""
    example = os.path.join(args.source, "examples", "host")
    build = os.path.join(work, "host-build")
    for folder in (build, os.path.join(work, "out"), os.path.join(work, "out-pc")):
        shutil.rmtree(folder, ignore_errors=True)
    run(["cmake", "-S", example, "-B", build] + configure_args(args, prefix))
    run(["cmake", "--build", build, "-j", str(args.jobs)])
    source_root = os.path.realpath(args.source)
    with open(os.path.join(build, "build.ninja" if args.generator == "Ninja" else "Makefile")) as f:
        for line in f:
            outside = line.replace(os.path.realpath(prefix), "").replace(prefix, "")
            if re.match(r"\s*(INCLUDES|FLAGS)\b", line) and source_root in outside:
                fail("the example compiles with the source tree on its include path: " + line.strip())

    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = os.path.join(work, "out")
    result = subprocess.run([os.path.join(build, "pondari_host"), out], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, env=env, cwd=work)
    print(result.stdout)
    if result.returncode != 0:
        fail("pondari_host ended with status %d" % result.returncode)
    else:
        check_outputs(out, work, products_of(example))


def products_of(example):
    with open(os.path.join(example, "products.csv"), newline="") as f:
        return [(row["Name"], row["Code"]) for row in csv.DictReader(f, delimiter=";")]


def check_host_pc(args, prefix, work):
    """The same program built through pondari.pc alone prints the same run: every page, and on
    page 3 each record's name and serial number."""
    example = os.path.join(args.source, "examples", "host")
    build = os.path.join(work, "host-pc-build")
    out_pc = os.path.join(work, "out-pc")
    for folder in (build, out_pc):
        shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(build)
    # The program reads the records beside itself, where the example's CMake build puts them.
    shutil.copy(os.path.join(example, "products.csv"), build)
    pc_host = build_with_pkg_config(args, prefix, example, build)
    if not pc_host:
        return
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([pc_host, out_pc], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            env=env, cwd=work)
    if result.returncode != 0:
        print(result.stdout)
        fail("the example built through pkg-config ended with status %d" % result.returncode)
        return
    products = products_of(example)
    per_page = ROWS * COLUMNS
    run_pdf = os.path.join(out_pc, "run.pdf")
    pages = (len(products) + per_page - 1) // per_page
    if pages < 3 or pdf_pages(run_pdf) != pages:
        fail("the example built through pkg-config printed %d pages, not %d" % (pdf_pages(run_pdf), pages))
        return
    text = page_text(run_pdf, 3)
    first = 2 * per_page
    for i, (name, _) in enumerate(products[first:first + per_page], start=first + 1):
        for word in (name, "No. %04d" % i):
            if word not in text:
                fail("the example built through pkg-config printed page 3 without %r" % word)


if __name__ == "__main__":
    sys.exit(main())
