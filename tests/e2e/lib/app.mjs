// Starts the real application under WebKitWebDriver, in data and cache
// folders of its own, and gives a test what it needs around the session:
// the database, the scripted dialogs, notifications and updater, shell
// events, screenshots, and a clean stop.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { invokeCommands, sql } from "./db.mjs";
import { paths } from "./paths.mjs";
import { Session, waitForDriver, waitUntil } from "./webdriver.mjs";

function freePort() {
  return new Promise((resolve, reject) => {
    const srv = net.createServer();
    srv.unref();
    srv.on("error", reject);
    srv.listen(0, "127.0.0.1", () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
  });
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

async function stopPid(pid, timeout) {
  if (!pid || !alive(pid)) return;
  try {
    process.kill(pid, "SIGTERM");
  } catch {
    return;
  }
  const end = Date.now() + timeout;
  while (alive(pid) && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
  if (alive(pid)) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      // gone meanwhile
    }
  }
}

function safeName(name) {
  return String(name).replace(/[^A-Za-z0-9._-]+/g, "-");
}

// In a page script: the envelope text of a bridge reply. A large one is not
// in the reply, which names the path to fetch it from instead.
export const FOLLOW_REPLY = `(reply) => (typeof reply === "string" && reply.startsWith('{"at":')
    ? fetch(JSON.parse(reply).at).then((r) => r.text())
    : reply)`;

// Posts one bridge message from the page, as the interface would, and
// answers with the shell's {"ok"} / {"err"} envelope.
const BRIDGE_CALL = `
  const [message, done] = arguments;
  window.webkit.messageHandlers.bc.postMessage(JSON.stringify(message))
    .then(${FOLLOW_REPLY})
    .then((reply) => done(JSON.parse(reply)), (e) => done({ err: String(e) }));`;

export class App {
  constructor(fields) {
    Object.assign(this, fields);
  }

  // The application's process id, once it has started; null before.
  get pid() {
    return readPid(this.files.pid);
  }

  // Runs one query on the application's database; rows as objects.
  sql(query) {
    return sql(this.dbPath, query);
  }

  // Calls an application command through the page's bridge; rejects with
  // the shell's error text.
  async invoke(cmd, args = {}) {
    const r = await this.session.executeAsync(BRIDGE_CALL, { k: "cmd", name: cmd, args });
    if ("err" in r) throw new Error(r.err);
    return r.ok;
  }

  // Calls a shell service operation ("event.emit", "app.version", ...) from
  // the main window's page, under the main window's permissions.
  async service(op, args = {}) {
    const r = await this.session.executeAsync(BRIDGE_CALL, { k: "svc", op, args });
    if ("err" in r) throw new Error(r.err);
    return r.ok;
  }

  // Sends a shell event to every window, the way the background sync thread
  // does (same event service, same delivery): emit("sync-error", "text").
  emit(event, payload = null) {
    return this.service("event.emit", { event, payload });
  }

  // Asks the test application for one of its test-only actions (see
  // tests/e2e/app/test_control.h) and waits until it has been done.
  async control(command) {
    const pid = this.pid;
    if (!pid) throw new Error("the application's process id is unknown");
    fs.writeFileSync(this.files.control, command + "\n");
    process.kill(pid, "SIGUSR2");
    await waitUntil(() => !fs.existsSync(this.files.control), {
      timeout: 10000,
      message: `the application to ${command}`,
    });
  }

  // Shows the heads-up window as the tray's click does and runs `fn` with
  // the session driving its page; the session is back on main afterwards.
  async inHud(fn) {
    const s = this.session;
    const mainHandle = await s.cmd("GET", "/window");
    await this.control("toggle-hud");
    const hudHandle = await waitUntil(async () => {
      const handles = await s.cmd("GET", "/window/handles");
      return handles.find((h) => h !== mainHandle);
    }, { message: "the heads-up window's page" });
    await s.cmd("POST", "/window", { handle: hudHandle });
    try {
      return await fn();
    } finally {
      await s.cmd("POST", "/window", { handle: mainHandle });
    }
  }

  // A screenshot at each of the two window sizes the views are laid out
  // for, as <name>-<w>x<h>.png; the window is left at 1120 × 800.
  async screenshotBothSizes(name) {
    for (const [w, h] of [[840, 600], [1120, 800]]) {
      await this.session.resize(w, h);
      await this.screenshot(`${name}-${w}x${h}`);
    }
  }

  // Writes the main window's page, as it is on the screen, to
  // build/e2e-screenshots/<name>.png and returns the path. (WebDriver's own
  // screenshot command does not answer for this application.)
  async screenshot(name) {
    // Two animation frames: the page has drawn what the test just did.
    await this.session.executeAsync(
      "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(1)));");
    fs.rmSync(this.files.shot, { force: true });
    await this.control(`snapshot main ${this.files.shot}`);
    if (!fs.existsSync(this.files.shot)) throw new Error("the snapshot was not written (see the log)");
    fs.mkdirSync(paths.screenshots, { recursive: true });
    const file = path.join(paths.screenshots, `${safeName(name)}.png`);
    fs.copyFileSync(this.files.shot, file);
    return file;
  }

  // What the next dialogs answer: {open: path|null, save: path|null,
  // message: true|false}; keys left out keep the environment's answer.
  setDialogs(answers) {
    fs.writeFileSync(this.files.dialogs, JSON.stringify(answers));
  }

  // The updater's script (see README): {check, check_error, install}.
  setUpdate(script) {
    fs.writeFileSync(this.files.update, JSON.stringify(script));
  }

  // Commands that fail from now on, each with its text: {name: text}; {}
  // lets every command run again.
  failCommands(failures) {
    fs.writeFileSync(this.files.commands, JSON.stringify(failures));
  }

  // Notifications posted so far, oldest first: [{title, body}].
  notifications() {
    return readLines(this.files.notifications);
  }

  // Dialog requests so far: [{op, window, args}].
  dialogRequests() {
    return readLines(this.files.dialogLog);
  }

  // Stops the application politely (its storage is written out), ends the
  // session and the driver, and removes the folders unless BC_E2E_KEEP=1.
  async close() {
    if (this.closed) return;
    this.closed = true;
    await this.#stop();
    this.log.end();
    if (process.env.BC_E2E_KEEP !== "1") fs.rmSync(this.home, { recursive: true, force: true });
  }

  // Stops the application and starts it again on the same folders (the
  // database, local storage and scripts stay), with a new session.
  async restart({ ready = this.ready } = {}) {
    await this.#stop();
    await this.start({ ready });
  }

  // Starts the driver, which starts the application, and opens the session.
  async start({ ready } = {}) {
    this.ready = ready;
    fs.rmSync(this.files.pid, { force: true });
    const port = await freePort();
    const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
      env: {
        ...process.env,
        XDG_DATA_HOME: this.dataHome,
        XDG_CACHE_HOME: this.cacheHome,
        BC_E2E_PID_FILE: this.files.pid,
        BC_E2E_DIALOG_FILE: this.files.dialogs,
        BC_E2E_DIALOG_LOG: this.files.dialogLog,
        BC_E2E_NOTIFY_LOG: this.files.notifications,
        BC_E2E_UPDATE_FILE: this.files.update,
        BC_E2E_CONTROL_FILE: this.files.control,
        BC_E2E_COMMAND_FILE: this.files.commands,
        ...this.env,
      },
      stdio: ["ignore", "pipe", "pipe"],
    });
    this.driver = driver;
    this.driverExited = false;
    driver.once("exit", () => (this.driverExited = true));
    driver.stdout.pipe(this.log, { end: false });
    driver.stderr.pipe(this.log, { end: false });

    const base = `http://127.0.0.1:${port}`;
    await waitForDriver(base);
    this.session = await Session.create(base, {
      browserName: "brindlecove",
      "webkitgtk:browserOptions": { binary: paths.app, args: ["--automation"] },
    });
    await waitUntil(() => this.session.execute("return document.readyState === 'complete'"),
                    { timeout: 30000, message: "the page to load" });
    if (ready) await this.session.waitFor(ready, { timeout: 30000 });
  }

  async #stop() {
    await stopPid(readPid(this.files.pid), 10000);
    try {
      await this.session?.delete();
    } catch {
      // The browser is gone already; the session ends with it.
    }
    this.session = null;
    if (this.driver) {
      await stopPid(this.driver.pid, 3000);
      const d = this.driver;
      await new Promise((r) => (this.driverExited ? r() : d.once("exit", r)));
      this.driver = null;
    }
  }
}

function readLines(file) {
  if (!fs.existsSync(file)) return [];
  return fs.readFileSync(file, "utf8").split("\n").filter(Boolean).map((l) => JSON.parse(l));
}

function readPid(file) {
  try {
    const n = Number.parseInt(fs.readFileSync(file, "utf8"), 10);
    return Number.isInteger(n) && n > 0 ? n : null;
  } catch {
    return null;
  }
}

// Starts the application and a WebDriver session on its main window.
//   name     names the log (build/e2e-logs/<name>.log) and the folder
//   seed     optional, before the start: a list of {cmd, args} run through
//            tools/bc_invoke, or async ({dataHome, cacheHome, dataDir, dbPath,
//            invoke, sql}) => {...} for anything else (sqlite3, files)
//   env      extra environment for the application (BC_E2E_OPEN_PATH, ...)
//   dialogs, update   initial scripts, as setDialogs / setUpdate
//   ready    a CSS selector to wait for after the page loaded (default: none)
// Only one application runs at a time: it is a single-instance program.
export async function launchApp({ name, seed, env = {}, dialogs, update, ready } = {}) {
  if (!name) throw new Error("launchApp needs a name");
  if (!fs.existsSync(paths.app)) throw new Error(`no test application at ${paths.app}; build first`);
  const home = fs.mkdtempSync(path.join(os.tmpdir(), `bc-e2e-${safeName(name)}-`));
  const dataHome = path.join(home, "data");
  const cacheHome = path.join(home, "cache");
  const dataDir = path.join(dataHome, "com.brindlecove.app");
  const dbPath = path.join(dataDir, "brindlecove.db");
  fs.mkdirSync(dataDir, { recursive: true });
  fs.mkdirSync(cacheHome, { recursive: true });
  const files = {
    pid: path.join(home, "app.pid"),
    dialogs: path.join(home, "dialogs.json"),
    dialogLog: path.join(home, "dialogs.jsonl"),
    notifications: path.join(home, "notifications.jsonl"),
    update: path.join(home, "update.json"),
    shot: path.join(home, "snapshot.png"),
    control: path.join(home, "control"),
    commands: path.join(home, "commands.json"),
  };

  if (Array.isArray(seed)) {
    await invokeCommands(dataHome, cacheHome, seed);
  } else if (typeof seed === "function") {
    await seed({
      dataHome, cacheHome, dataDir, dbPath,
      invoke: (calls) => invokeCommands(dataHome, cacheHome, calls),
      sql: (q) => sql(dbPath, q),
    });
  }

  fs.mkdirSync(paths.logs, { recursive: true });
  const logPath = path.join(paths.logs, `${safeName(name)}.log`);
  const log = fs.createWriteStream(logPath, { flags: "a" });
  const app = new App({ name, home, dataHome, cacheHome, dataDir, dbPath, files, env, log, logPath });
  if (dialogs) app.setDialogs(dialogs);
  if (update) app.setUpdate(update);
  try {
    await app.start({ ready });
  } catch (e) {
    await app.close();
    e.message += ` (log: ${logPath})`;
    throw e;
  }
  return app;
}
