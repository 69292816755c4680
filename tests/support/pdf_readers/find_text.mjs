// Whether pdf.js's find, as its viewer runs it (PDFFindController on its event bus, with the
// viewer's default options: case and diacritics ignored), finds each query in each file: one JSON
// object on stdout, the number of matches per file and query.
//
//   node find_text.mjs FILE.pdf... -- QUERY...
//   {"a.pdf": {"देसी": 1, "ठंडी": 0}, ...}
//
// The viewer's module expects a browser: the little of one that its find needs is stubbed.
import { readFileSync } from "node:fs";

import { openPdfjsDocument } from "./pdfjs_document.mjs";

const pdfjs = await import("pdfjs-dist/legacy/build/pdf.mjs");
globalThis.pdfjsLib = pdfjs;
globalThis.window ??= globalThis;
const element = () => ({ style: {}, classList: { add() {}, remove() {}, toggle() {} }, append() {}, setAttribute() {} });
globalThis.document ??= { documentElement: { style: {} }, createElement: element };
globalThis.requestAnimationFrame ??= (f) => setTimeout(f, 0);
const { EventBus, PDFFindController, PDFLinkService, FindState } = await import("pdfjs-dist/legacy/web/pdf_viewer.mjs");

const args = process.argv.slice(2);
const split = args.indexOf("--");
if (split < 1 || split === args.length - 1) {
  console.error("usage: node find_text.mjs FILE.pdf... -- QUERY...");
  process.exit(2);
}
const files = args.slice(0, split), queries = args.slice(split + 1);

// The number of matches of aQuery over the whole document, once the controller has searched it.
function find(eventBus, aQuery) {
  return new Promise((resolve) => {
    const done = ({ matchesCount, state }) => {
      if (state === FindState.PENDING) return;
      eventBus.off("updatefindcontrolstate", done);
      resolve(state === FindState.NOT_FOUND ? 0 : matchesCount?.total ?? 0);
    };
    eventBus.on("updatefindcontrolstate", done);
    eventBus.dispatch("find", {
      source: null, type: "", query: aQuery, caseSensitive: false, entireWord: false,
      highlightAll: true, findPrevious: false, matchDiacritics: false,
    });
  });
}

const result = {};
for (const file of files) {
  const doc = await openPdfjsDocument(pdfjs, readFileSync(file)).promise;
  const eventBus = new EventBus();
  const linkService = new PDFLinkService({ eventBus });
  // (No viewer: the pages are all there, none to scroll to.)
  linkService.setViewer({ pagesCount: doc.numPages, currentPageNumber: 1, pagesRotation: 0, isInPresentationMode: false });
  linkService.setDocument(doc);
  const controller = new PDFFindController({ linkService, eventBus });
  controller.setDocument(doc);
  result[file] = {};
  for (const query of queries) {
    // The controller reports the whole document's count once every page's text is searched.
    let total = await find(eventBus, query);
    await new Promise((r) => setTimeout(r, 0));
    total = Math.max(total, controller._matchesCountTotal ?? 0);
    result[file][query] = total;
  }
  await doc.destroy();
}
process.stdout.write(JSON.stringify(result) + "\n");
