// Database checks and seeding through the sqlite3 command-line program and
// the dispatcher harness tools/bc_invoke (the real commands, no display).
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { paths } from "./paths.mjs";

const run = promisify(execFile);

// Rows of one query as objects (sqlite3 -json). The busy time-out lets the
// query wait for a write of the running application.
export async function sql(dbPath, query) {
  const { stdout } = await run("sqlite3", ["-bail", "-json", "-cmd", ".timeout 5000", dbPath, query],
                               { maxBuffer: 64 * 1024 * 1024 });
  return stdout.trim() ? JSON.parse(stdout) : [];
}

// A value as an SQL literal, for building queries from test data.
export function sqlQuote(v) {
  if (v === null || v === undefined) return "NULL";
  if (typeof v === "number") return String(v);
  if (typeof v === "boolean") return v ? "1" : "0";
  return `'${String(v).replaceAll("'", "''")}'`;
}

// Runs commands through the real dispatcher against the database under
// `dataHome` (an XDG_DATA_HOME); each call is {cmd, args}. Resolves with
// the results in order; a failed command rejects with its text.
export async function invokeCommands(dataHome, cacheHome, calls) {
  const input = calls.map((c) => JSON.stringify({ cmd: c.cmd, args: c.args ?? {} })).join("\n") + "\n";
  const child = execFile(paths.bcInvoke, [], {
    env: { ...process.env, XDG_DATA_HOME: dataHome, XDG_CACHE_HOME: cacheHome },
    maxBuffer: 64 * 1024 * 1024,
  });
  const done = new Promise((resolve, reject) => {
    let out = "";
    let err = "";
    child.stdout.on("data", (d) => (out += d));
    child.stderr.on("data", (d) => (err += d));
    child.on("error", reject);
    child.on("close", (code) => {
      if (code !== 0) return reject(new Error(`bc_invoke exited ${code}: ${err}`));
      resolve(out);
    });
  });
  child.stdin.end(input);
  const lines = (await done).trim().split("\n").filter(Boolean).map((l) => JSON.parse(l));
  return lines.map((line, i) => {
    if ("err" in line) throw new Error(`seed command ${calls[i].cmd} failed: ${line.err}`);
    return line.ok;
  });
}
