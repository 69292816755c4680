#!/usr/bin/env python3
"""Renders SVG files with four independent viewers and checks that they show the same picture.

    python3 scripts/svg-viewer-check.py [--out DIR] [--px-per-mm N] [--margin-mm N]
                                        [--max-differ PERCENT] file.svg...

The viewers: Chromium headless (--screenshot), Firefox headless (--screenshot), Inkscape
(--export-type=png) and rsvg-convert. Every file is rendered by each at the same pixel size: its
page at --px-per-mm (default 8, about 203 dpi) with a blank margin of --margin-mm (default 5) on
every side, so that anything drawn off the page shows. The browsers show all files in one page of
fixed-size images (one start of each browser for the whole batch); Inkscape exports them all in
one run.

Checks, for every file and viewer:
  - pairs: each pair of renders, both blurred by one pixel, differ on at most --max-differ percent
    (default 0.25) of the page's pixels, counted by ImageMagick's `compare -metric AE -fuzz 25%`
    (--max-differ-for sets another limit for one file); --pixels TOOL (the test build's
    pondari_viewer_pixels) computes the same grey levels and counts in one process per file, and
    with --pixels-reference both are computed and must agree;
  - page: nothing is drawn outside the page (no dark pixel in the margin), so every text lies
    inside it;
  - barcodes (a line of the file with bar rectangles followed by the digits' text elements): the
    pixel rows between the bars' ends and the digits are blank, at least one row, and the digits
    are there; the render decodes (ZXingReader) to the digits' text.

Browsers show each file as an image, which loads no other file: a relative href to a picture that
exists beside the file is therefore given to every viewer as a data URI of that picture's bytes.

--xlink-for FILE=VIEWER gives that viewer a copy of the file whose <use> and <image> elements
spell SVG 2's href as xlink:href, for a viewer that reads only the older spelling (say why where it
is used); every other viewer, and every other check, takes the file as written.

Writes the renders and report.txt into DIR (default a new temporary folder). Exit status 0 when
every check passes, 1 when one fails, 77 when a viewer or tool is missing (a skip for CTest).
With --expect-fail (files with known faults, to show that the check sees them) the status is 0
when the check fails with each given text among its failure messages.
"""

import argparse
import base64
import concurrent.futures as futures
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

VIEWERS = ("chromium", "firefox", "inkscape", "rsvg")
DARK = 128  # a grey level below this counts as ink
TIMEOUT = 150  # seconds for one viewer run


class Page:
    """One input file: its padded copy and where its page lies in the renders."""

    def __init__(self, path, index, out, px_per_mm, margin_mm, xlink_viewers=()):
        self.path = os.path.abspath(path)
        self.name = "%02d_%s" % (index, re.sub(r"[^A-Za-z0-9_.-]", "_", os.path.splitext(os.path.basename(path))[0]))
        with open(path, "rb") as f:
            data = f.read()
        self.text = data.decode("utf-8-sig")
        root = re.search(r"<svg\b[^>]*>", self.text)
        if not root:
            raise ValueError("%s: no <svg> root element" % path)
        tag = root.group(0)
        width_mm = to_mm(attribute(tag, "width"))
        height_mm = to_mm(attribute(tag, "height"))
        box = [float(v) for v in re.split(r"[\s,]+", (attribute(tag, "viewBox") or "").strip()) if v]
        if len(box) != 4:
            box = [0.0, 0.0, width_mm, height_mm]
        # The page in user units, grown by the margin (the same millimetres on every side).
        mx, my = margin_mm * box[2] / width_mm, margin_mm * box[3] / height_mm
        self.padded_box = [box[0] - mx, box[1] - my, box[2] + 2 * mx, box[3] + 2 * my]
        self.px_per_mm = px_per_mm
        self.width = round((width_mm + 2 * margin_mm) * px_per_mm)
        self.height = round((height_mm + 2 * margin_mm) * px_per_mm)
        self.page_px = (round(margin_mm * px_per_mm), round(margin_mm * px_per_mm),
                        round((margin_mm + width_mm) * px_per_mm), round((margin_mm + height_mm) * px_per_mm))
        new_tag = set_attribute(tag, "width", fmt(width_mm + 2 * margin_mm) + "mm")
        new_tag = set_attribute(new_tag, "height", fmt(height_mm + 2 * margin_mm) + "mm")
        new_tag = set_attribute(new_tag, "viewBox", " ".join(fmt(v) for v in self.padded_box))
        self.padded = os.path.join(out, self.name + ".svg")
        self.text = inline_references(self.text, os.path.dirname(self.path))
        with open(self.padded, "w", encoding="utf-8", newline="") as f:
            f.write(self.text.replace(tag, new_tag, 1))
        # The copy with xlink:href for the viewers that read only that spelling.
        self.xlink_viewers = set(xlink_viewers)
        self.xlinked = os.path.join(out, self.name + ".xlink.svg")
        if self.xlink_viewers:
            xlink_tag = new_tag
            if attribute(xlink_tag, "xmlns:xlink") is None:
                xlink_tag = xlink_tag.replace("<svg", '<svg xmlns:xlink="http://www.w3.org/1999/xlink"', 1)
            text = re.sub(r'(<(?:use|image)\b[^>]*?\s)href="', r'\1xlink:href="', self.text.replace(tag, xlink_tag, 1))
            with open(self.xlinked, "w", encoding="utf-8", newline="") as f:
                f.write(text)

    def source(self, viewer):
        """The padded file that viewer renders."""
        return self.xlinked if viewer in self.xlink_viewers else self.padded

    def png(self, viewer):
        return os.path.join(os.path.dirname(self.padded), "%s.%s.png" % (self.name, viewer))

    def to_px(self, x, y):
        """User units of the file to pixel coordinates of the renders."""
        b = self.padded_box
        return ((x - b[0]) * self.width / b[2], (y - b[1]) * self.height / b[3])


def inline_references(text, folder):
    """Relative hrefs to pictures that exist in folder become data URIs of their bytes."""
    types = {".png": "image/png", ".jpg": "image/jpeg", ".jpeg": "image/jpeg", ".gif": "image/gif"}

    def inline(m):
        ref = urllib.parse.unquote(html.unescape(m.group(2)))
        path = os.path.join(folder, ref)
        kind = types.get(os.path.splitext(ref)[1].lower())
        if re.match(r"^[A-Za-z][A-Za-z0-9+.-]*:|^#|^/", ref) or not kind or not os.path.isfile(path):
            return m.group(0)
        with open(path, "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        return '%s"data:%s;base64,%s"' % (m.group(1), kind, data)

    # Both spellings of the link in each picture element: href and xlink:href.
    def inline_links(m):
        return re.sub(r'(\s(?:xlink:)?href=)"([^"]*)"', inline, m.group(0))

    return re.sub(r'<image\b[^>]*>', inline_links, text)


def attribute(tag, name):
    m = re.search(r'\s%s="([^"]*)"' % re.escape(name), tag)
    return m.group(1) if m else None


def set_attribute(tag, name, value):
    if attribute(tag, name) is None:
        return tag.replace("<svg", '<svg %s="%s"' % (name, value), 1)
    return re.sub(r'(\s%s=")[^"]*(")' % re.escape(name), lambda m: m.group(1) + value + m.group(2), tag, count=1)


def to_mm(length):
    m = re.fullmatch(r"\s*([-+0-9.eE]+)\s*(mm|cm|in|px|pt)?\s*", length or "")
    if not m:
        raise ValueError("unsupported length %r" % length)
    value = float(m.group(1))
    return value * {"mm": 1, "cm": 10, "in": 25.4, "pt": 25.4 / 72, "px": 25.4 / 96, None: 25.4 / 96}[m.group(2)]


def fmt(v):
    return ("%.6f" % v).rstrip("0").rstrip(".")


def run(cmd, env=None, timeout=TIMEOUT):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=timeout)
    return r.returncode, r.stdout.decode("utf-8", "replace")


# ---- Viewers ----

def browser_page(pages, out, viewer):
    """One HTML page that shows every file at its pixel size, in rows; returns its size and the cells."""
    limit = 4200
    x = y = row_height = width = 0
    cells = []
    for p in pages:
        if x > 0 and x + p.width > limit:
            x, y, row_height = 0, y + row_height, 0
        cells.append((p, x, y))
        x += p.width
        row_height = max(row_height, p.height)
        width = max(width, x)
    height = y + row_height
    body = "".join(
        '<img src="%s" decoding="sync" loading="eager" style="left:%dpx;top:%dpx;width:%dpx;height:%dpx">\n'
        % (html.escape("file://" + p.source(viewer)), cx, cy, p.width, p.height) for p, cx, cy in cells)
    page = os.path.join(out, viewer + "-all.html")
    with open(page, "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE html>\n<html><head><meta charset="utf-8"><style>html,body{margin:0;padding:0;'
                'background:#fff;overflow:hidden}img{position:absolute;display:block}</style></head><body>\n'
                + body + "</body></html>\n")
    return page, width, height, cells


def crop_cells(shot, cells, viewer):
    """Cuts each file's render out of the browser's screenshot (one ImageMagick run for all)."""
    cmd = ["convert", shot, "-background", "white", "-alpha", "remove", "-alpha", "off", "-write", "mpr:shot",
           "+delete"]
    for p, x, y in cells:
        cmd += ["mpr:shot", "-crop", "%dx%d+%d+%d" % (p.width, p.height, x, y), "+repage", "-write", p.png(viewer),
                "+delete"]
    code, text = run(cmd[:-1] + ["null:"])  # the last crop is kept for the output null:
    if code != 0:
        return "%s: cutting the screenshot failed: %s" % (viewer, text)
    return None


def render_chromium(pages, out, exe):
    page, width, height, cells = browser_page(pages, out, "chromium")
    shot = os.path.join(out, "chromium-all.png")
    profile = tempfile.mkdtemp(prefix="chromium-", dir=out)
    cmd = [exe, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--user-data-dir=" + profile, "--hide-scrollbars", "--force-device-scale-factor=1",
           "--window-size=%d,%d" % (width, height), "--screenshot=" + shot, "file://" + page]
    code, text = run(cmd)
    shutil.rmtree(profile, ignore_errors=True)
    if not os.path.exists(shot):
        return "chromium wrote no screenshot (status %d): %s" % (code, text[-2000:])
    return crop_cells(shot, cells, "chromium")


def render_firefox(pages, out, exe):
    page, width, height, cells = browser_page(pages, out, "firefox")
    shot = os.path.join(out, "firefox-all.png")
    home = tempfile.mkdtemp(prefix="firefox-home-", dir=out)
    profile = os.path.join(home, "profile")
    os.makedirs(profile)
    with open(os.path.join(profile, "user.js"), "w") as f:
        for pref in ('"app.update.auto", false', '"browser.shell.checkDefaultBrowser", false',
                     '"datareporting.policy.dataSubmissionEnabled", false', '"toolkit.telemetry.enabled", false',
                     '"network.captive-portal-service.enabled", false', '"browser.startup.homepage_override.mstone", "ignore"'):
            f.write("user_pref(%s);\n" % pref)
    env = dict(os.environ, HOME=home, MOZ_HEADLESS="1")
    cmd = [exe, "--headless", "--no-remote", "-profile", profile, "--screenshot", shot,
           "--window-size", "%d,%d" % (width, height), "file://" + page]
    code, text = run(cmd, env=env)
    shutil.rmtree(home, ignore_errors=True)
    if not os.path.exists(shot):
        return "firefox wrote no screenshot (status %d): %s" % (code, text[-2000:])
    return crop_cells(shot, cells, "firefox")


def render_inkscape(pages, out, exe):
    actions = []
    for i, p in enumerate(pages):
        if i > 0:
            actions += ["file-close", "file-open:" + p.source("inkscape")]
        actions += ["export-width:%d" % p.width, "export-height:%d" % p.height, "export-background:white",
                    "export-background-opacity:1", "export-type:png", "export-filename:" + p.png("inkscape"),
                    "export-do"]
    code, text = run([exe, "--actions=" + ";".join(actions), pages[0].source("inkscape")])
    missing = [p.name for p in pages if not os.path.exists(p.png("inkscape"))]
    if missing:
        return "inkscape wrote no PNG for %s (status %d): %s" % (", ".join(missing), code, text[-2000:])
    return None


def render_rsvg(pages, out, exe):
    for p in pages:
        code, text = run([exe, "-w", str(p.width), "-h", str(p.height), "-b", "white", "-f", "png",
                          "-o", p.png("rsvg"), p.source("rsvg")])
        if code != 0:
            return "rsvg-convert failed on %s: %s" % (p.name, text)
    return None


# ---- Pixels ----

class Gray:
    """An 8-bit grey image (a binary PGM file)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        self.width, self.height = int(m.group(1)), int(m.group(2))
        self.pixels = data[m.end():]

    def at(self, x, y):
        return self.pixels[y * self.width + x]


def ink_outside_page(img, page):
    """The bounding box of ink outside the page rectangle (one pixel of slack), or None."""
    left, top, right, bottom = page
    box = None
    for y in range(img.height):
        row = img.pixels[y * img.width:(y + 1) * img.width]
        if top - 1 <= y <= bottom:
            pieces = [(0, row[:max(left - 1, 0)]), (right + 1, row[right + 1:])]
        else:
            pieces = [(0, row)]
        for offset, piece in pieces:
            if not piece or min(piece) >= DARK:
                continue
            xs = [offset + i for i, v in enumerate(piece) if v < DARK]
            box = ((xs[0], y, xs[-1], y) if box is None else
                   (min(box[0], xs[0]), min(box[1], y), max(box[2], xs[-1]), max(box[3], y)))
    return box


def prepare(src, page):
    """From one render, in one ImageMagick run: its grey levels (for the pixel checks) and its
    page blurred by one pixel (for the comparisons), as files beside it."""
    left, top, right, bottom = page
    gray = src[:-len(".png")] + ".gray.pgm"
    blurred = src[:-len(".png")] + ".page-blurred.ppm"
    subprocess.run(["convert", src, "(", "+clone", "-colorspace", "Gray", "-depth", "8", "-write", "pgm:" + gray,
                    "+delete", ")", "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top), "+repage",
                    "-blur", "0x1", blurred], check=True)
    return Gray(gray), blurred


def measure_with_tool(tool, page):
    """The grey levels of each viewer's render and each pair's count of differing pixels, from the
    --pixels tool (the same as prepare() and differing_pixels() compute through ImageMagick)."""
    left, top, right, bottom = page.page_px
    r = subprocess.run([tool, str(left), str(top), str(right), str(bottom)] + [page.png(v) for v in VIEWERS],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode != 0:
        raise RuntimeError("%s failed on %s: %s" % (tool, page.name, r.stderr.decode()))
    counts = {}
    for line in r.stdout.decode().splitlines():
        i, j, count = (int(w) for w in line.split())
        counts[(VIEWERS[i], VIEWERS[j])] = count
    grays = {v: Gray(page.png(v)[:-len(".png")] + ".gray.pgm") for v in VIEWERS}
    return grays, counts


def differing_pixels(a, b):
    """Pixels that differ between two blurred pages (ImageMagick's AE count at fuzz 25 %)."""
    r = subprocess.run(["compare", "-metric", "AE", "-fuzz", "25%", a, b, "null:"],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    words = r.stderr.decode().split()
    if r.returncode > 1 or not words:
        raise RuntimeError("compare failed on %s and %s: %s" % (a, b, r.stderr.decode()))
    return int(float(words[0]))


# ---- Barcodes ----

NUMBER = r"(-?[0-9.]+)"


def barcodes(page):
    """The barcodes of a file: (bars, digit texts), one per line that holds both."""
    found = []
    for line in page.text.splitlines():
        if "<rect" not in line or "<text" not in line:
            continue
        head, tail = line.split("<text", 1)
        bars = []
        for rect in re.finditer(r"<rect\b[^>]*>", head):
            tag = rect.group(0)
            if 'fill="none"' in tag:
                continue
            try:
                x, y = float(attribute(tag, "x")), float(attribute(tag, "y"))
                w, h = float(attribute(tag, "width")), float(attribute(tag, "height"))
            except (TypeError, ValueError):
                continue
            bars.append((x, y, x + w, y + h))
        texts = []
        for t in re.finditer(r"<text\b([^>]*)>(.*?)</text>", "<text" + tail):
            rotate = re.search(r"rotate\(\s*" + NUMBER, t.group(1))
            texts.append((float(rotate.group(1)) if rotate else 0.0, html.unescape(re.sub(r"<[^>]*>", "", t.group(2)))))
        if len(bars) >= 5 and texts:
            found.append((bars, texts))
    return found


def digits_gap(img, page, bars, angle):
    """Blank pixel lines between the bars' ends and the first ink of the digits beyond them."""
    # The digits lie beyond the bars' ends: below them upright, turned with the text otherwise.
    direction = {0: "down", 270: "right", 180: "up", 90: "left"}.get(round(angle) % 360, "down")
    corners = [(page.to_px(x0, y0), page.to_px(x1, y1)) for x0, y0, x1, y1 in bars]
    if direction in ("down", "up"):
        ends = [(b[1] if direction == "down" else -a[1]) for a, b in corners]
        spans = [(a[0], b[0]) for a, b in corners]
    else:
        ends = [(b[0] if direction == "right" else -a[0]) for a, b in corners]
        spans = [(a[1], b[1]) for a, b in corners]
    # The ordinary bars end together; guard bars that reach further are left out of the scan.
    common = max(set(round(e, 1) for e in ends), key=lambda e: sum(1 for v in ends if round(v, 1) == e))
    low = int(min(s[0] for s in spans)) - 1
    high = int(max(s[1] for s in spans)) + 2
    blocked = set()
    for e, (s0, s1) in zip(ends, spans):
        if e > common + 0.5:
            blocked.update(range(int(s0) - 1, int(s1) + 2))
    lanes = [c for c in range(low, high) if c not in blocked]
    start = int(common) + 1  # the first pixel line wholly beyond the bars' ends
    reach = int(12 * page.px_per_mm)  # the digits start within 12 mm

    def ink(step):
        for c in lanes:
            if direction == "down":
                v = img.at(c, start + step) if 0 <= start + step < img.height and 0 <= c < img.width else 255
            elif direction == "up":
                v = img.at(c, -(start + step)) if 0 <= -(start + step) < img.height and 0 <= c < img.width else 255
            elif direction == "right":
                v = img.at(start + step, c) if 0 <= start + step < img.width and 0 <= c < img.height else 255
            else:
                v = img.at(-(start + step), c) if 0 <= -(start + step) < img.width and 0 <= c < img.height else 255
            if v < DARK:
                return True
        return False

    for step in range(reach):
        if ink(step):
            return step
    return None


def decode(paths):
    """ZXingReader's text for each file (None when it found nothing)."""
    code, text = run(["ZXingReader", "-noscale"] + paths)
    results = {}
    current = None
    for line in text.splitlines():
        m = re.match(r'^File:\s*(.*)$', line)
        if m:
            current = m.group(1).strip()
            continue
        m = re.match(r'^Text:\s*"(.*)"$', line)
        if m and current is not None and current not in results:
            results[current] = m.group(1)
        elif m and len(paths) == 1 and paths[0] not in results:
            results[paths[0]] = m.group(1)
    return {p: results.get(p) for p in paths}


# ---- Main ----

def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("files", nargs="+")
    ap.add_argument("--out")
    ap.add_argument("--px-per-mm", type=float, default=8.0)
    ap.add_argument("--margin-mm", type=float, default=5.0)
    ap.add_argument("--max-differ", type=float, default=0.25, help="percent of the page's pixels")
    ap.add_argument("--max-differ-for", action="append", default=[], metavar="FILE=PERCENT",
                    help="another limit for the file of that name (say why where it is used)")
    ap.add_argument("--xlink-for", action="append", default=[], metavar="FILE=VIEWER",
                    help="that viewer reads the file with href spelled xlink:href (say why where it is used)")
    ap.add_argument("--pixels", metavar="TOOL", help="pondari_viewer_pixels, for the grey levels and the counts")
    ap.add_argument("--pixels-reference", action="store_true",
                    help="with --pixels: compute them through ImageMagick too, and fail where the two differ")
    ap.add_argument("--expect-fail", action="append", default=[], metavar="TEXT",
                    help="the files are faulty: pass only when the check fails with every TEXT in its failures")
    args = ap.parse_args()

    exes = {"chromium": shutil.which("chromium") or shutil.which("chromium-browser"),
            "firefox": shutil.which("firefox-esr") or shutil.which("firefox"),
            "inkscape": shutil.which("inkscape"), "rsvg": shutil.which("rsvg-convert")}
    tools = {t: shutil.which(t) for t in ("convert", "compare", "ZXingReader")}
    missing = [n for n, p in list(exes.items()) + list(tools.items()) if not p]
    if missing:
        print("svg-viewer-check: missing: %s (bash scripts/install-deps.sh installs them)" % ", ".join(missing))
        return 77

    # Many short ImageMagick runs in parallel: threads inside each would only compete.
    os.environ.setdefault("MAGICK_THREAD_LIMIT", "1")
    out = os.path.abspath(args.out) if args.out else tempfile.mkdtemp(prefix="svg-viewer-check-")
    os.makedirs(out, exist_ok=True)
    xlink = {}
    for item in args.xlink_for:
        name, _, viewer = item.partition("=")
        if viewer not in VIEWERS:
            ap.error("--xlink-for: no viewer %r" % viewer)
        xlink.setdefault(name, set()).add(viewer)
    pages = [Page(f, i, out, args.px_per_mm, args.margin_mm, xlink.get(os.path.basename(f), ()))
             for i, f in enumerate(args.files)]
    for p in pages:
        for v in VIEWERS:
            if os.path.exists(p.png(v)):
                os.remove(p.png(v))

    renderers = {"chromium": render_chromium, "firefox": render_firefox, "inkscape": render_inkscape,
                 "rsvg": render_rsvg}
    failures = []
    started = time.monotonic()
    took = {}

    def timed(viewer):
        t0 = time.monotonic()
        try:
            return renderers[viewer](pages, out, exes[viewer])
        finally:
            took[viewer] = time.monotonic() - t0

    with futures.ThreadPoolExecutor(max_workers=4) as pool:
        jobs = {v: pool.submit(timed, v) for v in VIEWERS}
        for v, job in jobs.items():
            try:
                error = job.result()
            except subprocess.TimeoutExpired:
                error = "%s did not finish within %d s" % (v, TIMEOUT)
            if error:
                failures.append(error)
    if failures:
        for f in failures:
            print("svg-viewer-check: FAIL: " + f)
        return 1

    report = ["renders: " + ", ".join("%s %.1f s" % (v, took.get(v, 0)) for v in VIEWERS)]
    rendered = time.monotonic()
    limits = {}
    for item in args.max_differ_for:
        name, _, percent = item.partition("=")
        limits[name] = float(percent) / 100.0
    pairs = [(a, b) for i, a in enumerate(VIEWERS) for b in VIEWERS[i + 1:]]
    decoded = {}
    coded = [p for p in pages if barcodes(p)]
    if coded:
        decoded = decode([p.png(v) for p in coded for v in VIEWERS])
    measured = {}
    with futures.ThreadPoolExecutor(max_workers=6) as pool:
        if not args.pixels or args.pixels_reference:
            prepared = {(p.name, v): pool.submit(prepare, p.png(v), p.page_px) for p in pages for v in VIEWERS}
            diffs = {(p.name, a, b): pool.submit(differing_pixels, prepared[(p.name, a)].result()[1],
                                                 prepared[(p.name, b)].result()[1])
                     for p in pages for a, b in pairs}
            for p in pages:
                measured[p.name] = ({v: prepared[(p.name, v)].result()[0] for v in VIEWERS},
                                    {(a, b): diffs[(p.name, a, b)].result() for a, b in pairs})
        if args.pixels:
            # After ImageMagick's grey files, when both run: the tool writes the same files.
            by_tool = {p.name: pool.submit(measure_with_tool, args.pixels, p) for p in pages}
            for p in pages:
                grays, counts = by_tool[p.name].result()
                if p.name in measured:
                    im_grays, im_counts = measured[p.name]
                    for v in VIEWERS:
                        if im_grays[v].pixels != grays[v].pixels:
                            failures.append("%s: %s: the pixels tool's grey levels are not ImageMagick's" % (p.name, v))
                    for a, b in pairs:
                        if im_counts[(a, b)] != counts[(a, b)]:
                            failures.append("%s: %s and %s: the pixels tool counts %d, ImageMagick %d" % (
                                p.name, a, b, counts[(a, b)], im_counts[(a, b)]))
                measured[p.name] = (grays, counts)
        for p in pages:
            report.append("%s (%s, %d x %d pixels, page %d x %d)" % (
                p.name, p.path, p.width, p.height, p.page_px[2] - p.page_px[0], p.page_px[3] - p.page_px[1]))
            if p.xlink_viewers:
                report.append("  %s read href as xlink:href" % ", ".join(sorted(p.xlink_viewers)))
            limit = limits.get(os.path.basename(p.path), args.max_differ / 100.0)
            grays, counts = measured[p.name]
            for a, b in pairs:
                count = counts[(a, b)]
                if count < 0:
                    failures.append("%s: %s and %s cannot be compared: the page does not lie inside both renders"
                                    % (p.name, a, b))
                    continue
                share = count / ((p.page_px[2] - p.page_px[0]) * (p.page_px[3] - p.page_px[1]))
                ok = share <= limit
                report.append("  %-8s %-8s %7d pixels differ, %.3f %% (at most %.2f %%) %s" % (
                    a, b, count, 100 * share, 100 * limit, "ok" if ok else "FAIL"))
                if not ok:
                    failures.append("%s: %s and %s differ on %.3f %% of the page" % (p.name, a, b, 100 * share))
            for v in VIEWERS:
                img = grays[v]
                if (img.width, img.height) != (p.width, p.height):
                    failures.append("%s: %s rendered %d x %d, not %d x %d" % (p.name, v, img.width, img.height,
                                                                             p.width, p.height))
                    continue
                outside = ink_outside_page(img, p.page_px)
                report.append("  %-8s page: %s" % (v, "nothing outside" if outside is None else
                                                   "FAIL: ink outside at %d,%d-%d,%d" % outside))
                if outside is not None:
                    failures.append("%s: %s draws outside the page at pixels %d,%d-%d,%d" % ((p.name, v) + outside))
                for k, (bars, texts) in enumerate(barcodes(p)):
                    gap = digits_gap(img, p, bars, texts[0][0])
                    expected = "".join(t for _, t in texts).strip("*")
                    got = decoded.get(p.png(v))
                    ok_gap = gap is not None and gap >= 1
                    report.append("  %-8s barcode %d: %s; decodes to %r (digits %r) %s" % (
                        v, k + 1, "digits not found beyond the bars" if gap is None else
                        "%d blank pixel lines between bars and digits" % gap, got, expected,
                        "ok" if ok_gap and got == expected else "FAIL"))
                    if not ok_gap:
                        failures.append("%s: %s: the digits of barcode %d %s" % (
                            p.name, v, k + 1, "are missing below the bars" if gap is None else "touch the bars"))
                    if got != expected:
                        failures.append("%s: %s: barcode %d decodes to %r, not %r" % (p.name, v, k + 1, got,
                                                                                      expected))
    report.append("checks: %.1f s" % (time.monotonic() - rendered))
    with open(os.path.join(out, "report.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(report) + "\n")
    print("\n".join(report))
    print("svg-viewer-check: renders and report in %s" % out)
    for f in failures:
        print("svg-viewer-check: FAIL: " + f)
    if args.expect_fail:
        missed = [t for t in args.expect_fail if not any(t in f for f in failures)]
        for t in missed:
            print("svg-viewer-check: the faults were not all seen: no failure says %r" % t)
        return 1 if missed else 0
    if failures:
        return 1
    print("svg-viewer-check: PASS: %d files, 4 viewers" % len(pages))
    return 0


if __name__ == "__main__":
    sys.exit(main())
