// How the reader scripts open a file in pdf.js: as its viewer does in a browser without the page's
// fonts (the glyphs' text alone matters), with the CMaps and standard fonts of the installed package.
import { createRequire } from "node:module";
import path from "node:path";

const require = createRequire(import.meta.url);
const root = path.dirname(require.resolve("pdfjs-dist/package.json"));

// The document loading task of aBytes in aPdfjs (the module of pdfjs-dist's legacy build).
export function openPdfjsDocument(aPdfjs, aBytes) {
  return aPdfjs.getDocument({
    data: new Uint8Array(aBytes),
    cMapUrl: path.join(root, "cmaps") + "/",
    cMapPacked: true,
    standardFontDataUrl: path.join(root, "standard_fonts") + "/",
    disableFontFace: true,
    useSystemFonts: false,
    verbosity: 0,
  });
}
