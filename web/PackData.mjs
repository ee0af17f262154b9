// Copies the game's data folder for the browser's data package, every JSON file with the
// whitespace between its tokens left out (strings kept byte for byte): a smaller download of
// the same data. Other files are copied as they are.
//   node PackData.mjs <data folder> <packed folder>
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [source, target] = process.argv.slice(2);

function Tight(text) {
  let out = "";
  let inString = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (inString) {
      out += c;
      if (c === "\\") out += text[++i];
      else if (c === '"') inString = false;
    } else if (c === '"') {
      inString = true;
      out += c;
    } else if (c !== " " && c !== "\t" && c !== "\r" && c !== "\n") {
      out += c;
    }
  }
  return out;
}

function Pack(from, to) {
  mkdirSync(to, { recursive: true });
  for (const entry of readdirSync(from, { withFileTypes: true })) {
    const a = join(from, entry.name);
    const b = join(to, entry.name);
    if (entry.isDirectory()) Pack(a, b);
    else if (entry.name.endsWith(".json")) writeFileSync(b, Tight(readFileSync(a, "utf8")));
    else copyFileSync(a, b);
  }
}

rmSync(target, { recursive: true, force: true });
Pack(source, target);
