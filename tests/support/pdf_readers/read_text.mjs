// The text four PDF readers get out of PDF files, page by page, as one JSON object on stdout:
//
//   node read_text.mjs a.pdf b.pdf ...
//   {"a.pdf": {"poppler": ["page 1", ...], "mupdf": [...], "pdfjs": [...], "pdfium": [...],
//              "warnings": {"mupdf": ["..."]}}, ...}
//
// A reader that fails on a file gives {"error": "..."} in place of its pages; what a reader says
// on the console while it reads a file (MuPDF's warnings, for one) is that file's "warnings", and
// stdout carries the JSON alone. The wasm readers
// start once for all the files: their start-up costs far more than reading a small file.
//
//   poppler: pdftotext -enc UTF-8 (the desktop viewers' text)
//   mupdf:   MuPDF's structured text of each page (its wasm build), asText()
//   pdfjs:   pdf.js getTextContent, the items' strings, a line end after an item that ends a line
//   pdfium:  PDFium's FPDFText_GetText over all the characters of FPDFText_LoadPage's page
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

import { openPdfjsDocument } from "./pdfjs_document.mjs";

const require = createRequire(import.meta.url);

function poppler(file) {
  const out = execFileSync("pdftotext", ["-enc", "UTF-8", file, "-"], {
    encoding: "utf8",
    stdio: ["ignore", "pipe", "ignore"],
    maxBuffer: 1 << 28,
  });
  // pdftotext ends every page with a form feed.
  const pages = out.split("\f");
  if (pages.length > 1 && pages[pages.length - 1].trim() === "") pages.pop();
  return pages;
}

async function loadMupdf() {
  const mupdf = await import("mupdf");
  return (bytes) => {
    const doc = mupdf.Document.openDocument(bytes, "application/pdf");
    const pages = [];
    try {
      for (let i = 0; i < doc.countPages(); ++i) {
        const page = doc.loadPage(i);
        const text = page.toStructuredText("");
        pages.push(text.asText());
        text.destroy();
        page.destroy();
      }
    } finally {
      doc.destroy();
    }
    return pages;
  };
}

async function loadPdfjs() {
  const pdfjs = await import("pdfjs-dist/legacy/build/pdf.mjs");
  return async (bytes) => {
    const task = openPdfjsDocument(pdfjs, bytes);
    const doc = await task.promise;
    const pages = [];
    try {
      for (let i = 1; i <= doc.numPages; ++i) {
        const page = await doc.getPage(i);
        const content = await page.getTextContent();
        let text = "";
        for (const item of content.items) {
          if (typeof item.str !== "string") continue;  // marked-content boundaries
          text += item.str + (item.hasEOL ? "\n" : "");
        }
        pages.push(text);
        page.cleanup();
      }
    } finally {
      await task.destroy();
    }
    return pages;
  };
}

async function loadPdfium() {
  const { init } = await import("@embedpdf/pdfium");
  const wasmBinary = readFileSync(require.resolve("@embedpdf/pdfium/pdfium.wasm"));
  const p = await init({ wasmBinary });
  p.PDFiumExt_Init();
  const m = p.pdfium;
  return (bytes) => {
    const data = m.wasmExports.malloc(bytes.length);
    new Uint8Array(m.wasmExports.memory.buffer, data, bytes.length).set(bytes);
    const doc = p.FPDF_LoadMemDocument(data, bytes.length, "");
    try {
      if (!doc) throw new Error("FPDF_LoadMemDocument failed, error " + p.FPDF_GetLastError());
      const pages = [];
      const count = p.FPDF_GetPageCount(doc);
      for (let i = 0; i < count; ++i) {
        const page = p.FPDF_LoadPage(doc, i);
        if (!page) throw new Error("FPDF_LoadPage failed on page " + (i + 1));
        const textPage = p.FPDFText_LoadPage(page);
        const chars = p.FPDFText_CountChars(textPage);
        // UTF-16 code units and the terminating zero.
        const buffer = m.wasmExports.malloc((chars + 1) * 2);
        const written = p.FPDFText_GetText(textPage, 0, chars, buffer);
        pages.push(written > 0 ? m.UTF16ToString(buffer, (written - 1) * 2) : "");
        m.wasmExports.free(buffer);
        p.FPDFText_ClosePage(textPage);
        p.FPDF_ClosePage(page);
      }
      return pages;
    } finally {
      if (doc) p.FPDF_CloseDocument(doc);
      m.wasmExports.free(data);
    }
  };
}

function message(e) {
  return String(e && e.message ? e.message : e);
}

const files = process.argv.slice(2);
if (files.length === 0) {
  console.error("usage: node read_text.mjs FILE.pdf...");
  process.exit(2);
}

const readers = { poppler: async () => poppler };
readers.mupdf = loadMupdf;
readers.pdfjs = loadPdfjs;
readers.pdfium = loadPdfium;

const result = {};
for (const file of files) result[file] = { warnings: {} };

// Console output while a reader works belongs to the file it reads (or to its start-up).
let said = null;
for (const level of ["log", "info", "warn", "error", "debug"])
  console[level] = (...args) => {
    if (said) said.push(args.map((a) => (typeof a === "string" ? a : message(a))).join(" ").trim());
  };

for (const [name, load] of Object.entries(readers)) {
  let read;
  said = [];
  try {
    read = await load();
  } catch (e) {
    for (const file of files) result[file][name] = { error: "reader did not start: " + message(e) };
    continue;
  }
  for (const file of files) {
    said = [];
    try {
      // A reader can give half of a surrogate pair: it becomes U+FFFD, which JSON readers take.
      const pages = await read(name === "poppler" ? file : readFileSync(file));
      result[file][name] = pages.map((page) => page.toWellFormed());
    } catch (e) {
      result[file][name] = { error: message(e) };
    }
    if (said.length) result[file].warnings[name] = said;
  }
  said = null;
}
// A reader may hand back half of a surrogate pair (PDFium turns a right-to-left line round by
// UTF-16 units): such a unit is written as U+FFFD, so the JSON stays valid UTF-8.
const wellFormed = (key, value) =>
  typeof value === "string"
    ? value.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, "\uFFFD")
    : value;
process.stdout.write(JSON.stringify(result, wellFormed) + "\n");
