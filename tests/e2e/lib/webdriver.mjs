// A small W3C WebDriver client over fetch, enough to drive WebKitWebDriver:
// sessions, elements, real key and pointer input (the actions API), scripts,
// screenshots and waiting.

export const Keys = Object.freeze({
  NULL: "\uE000",
  BACKSPACE: "\uE003",
  TAB: "\uE004",
  ENTER: "\uE007",
  SHIFT: "\uE008",
  CONTROL: "\uE009",
  ALT: "\uE00A",
  ESCAPE: "\uE00C",
  SPACE: "\uE00D",
  PAGE_UP: "\uE00E",
  PAGE_DOWN: "\uE00F",
  END: "\uE010",
  HOME: "\uE011",
  LEFT: "\uE012",
  UP: "\uE013",
  RIGHT: "\uE014",
  DOWN: "\uE015",
  DELETE: "\uE017",
  META: "\uE03D",
});

// The key under which the W3C protocol hands over an element reference.
const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";

export class WebDriverError extends Error {
  constructor(error, message, status) {
    super(`${error}: ${message}`);
    this.name = "WebDriverError";
    this.error = error;
    this.status = status;
  }
}

// Polls `fn` until it returns a truthy value (which is returned) or the time
// is up; errors thrown by `fn` count as "not yet" and the last one is
// reported on time-out.
export async function waitUntil(fn, { timeout = 15000, interval = 100, message } = {}) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      const v = await fn();
      if (v) return v;
    } catch (e) {
      last = e;
    }
    if (Date.now() >= end) {
      const why = message ?? "condition";
      throw new Error(`timed out after ${timeout} ms waiting for ${why}` +
                      (last ? ` (last error: ${last.message})` : ""));
    }
    await new Promise((r) => setTimeout(r, interval));
  }
}

async function request(base, method, path, body, timeoutMs) {
  let res;
  let text;
  try {
    res = await fetch(base + path, {
      method,
      headers: body === undefined ? {} : { "content-type": "application/json; charset=utf-8" },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeoutMs),
    });
    text = await res.text();
  } catch (e) {
    const why = e?.name === "TimeoutError" ? `no answer within ${timeoutMs} ms` : String(e?.message ?? e);
    throw new WebDriverError("transport", `${method} ${path}: ${why}`, 0);
  }
  let json;
  try {
    json = text ? JSON.parse(text) : {};
  } catch {
    throw new WebDriverError("invalid response", `${method} ${path}: ${text.slice(0, 200)}`, res.status);
  }
  const value = json.value;
  if (!res.ok || (value && typeof value === "object" && typeof value.error === "string")) {
    throw new WebDriverError(value?.error ?? `http ${res.status}`, value?.message ?? text, res.status);
  }
  return value;
}

export class Session {
  // base: "http://127.0.0.1:PORT"; see Session.create.
  constructor(base, id, capabilities) {
    this.base = base;
    this.id = id;
    this.capabilities = capabilities;
  }

  static async create(base, capabilities, { timeout = 90000 } = {}) {
    const value = await request(base, "POST", "/session",
                                { capabilities: { alwaysMatch: capabilities } }, timeout);
    return new Session(base, value.sessionId, value.capabilities);
  }

  // One command of this session; `path` is relative to /session/{id}.
  cmd(method, path, body, { timeout = 30000 } = {}) {
    return request(this.base, method, `/session/${this.id}${path}`, body, timeout);
  }

  async delete() {
    await this.cmd("DELETE", "", undefined, { timeout: 10000 });
  }

  title() { return this.cmd("GET", "/title"); }
  url() { return this.cmd("GET", "/url"); }

  // The first element matching the CSS selector; throws "no such element".
  async find(css) {
    return new Element(this, (await this.cmd("POST", "/element", { using: "css selector", value: css }))[ELEMENT_KEY]);
  }

  async findAll(css) {
    const list = await this.cmd("POST", "/elements", { using: "css selector", value: css });
    return list.map((e) => new Element(this, e[ELEMENT_KEY]));
  }

  // Waits until an element matches and returns it.
  waitFor(css, { timeout = 15000 } = {}) {
    return waitUntil(async () => (await this.findAll(css))[0], { timeout, message: `element ${css}` });
  }

  // Waits until no element matches.
  waitGone(css, { timeout = 15000 } = {}) {
    return waitUntil(async () => (await this.findAll(css)).length === 0,
                     { timeout, message: `no element ${css}` });
  }

  // Waits until the first element matching css shows the text (substring,
  // or a RegExp) and returns that element.
  waitForText(css, text, { timeout = 15000 } = {}) {
    return waitUntil(async () => {
      for (const el of await this.findAll(css)) {
        const t = await el.text();
        if (text instanceof RegExp ? text.test(t) : t.includes(text)) return el;
      }
      return null;
    }, { timeout, message: `${css} showing ${text}` });
  }

  // Runs a function body in the page; arguments are `arguments[0]`, ... and
  // elements may be passed in. A returned promise is awaited.
  execute(script, ...args) {
    return this.cmd("POST", "/execute/sync", { script, args: args.map(wireArg) })
      .then((v) => this.#fromWire(v));
  }

  // The body gets a callback as its last argument and answers through it.
  executeAsync(script, ...args) {
    return this.cmd("POST", "/execute/async", { script, args: args.map(wireArg) })
      .then((v) => this.#fromWire(v));
  }

  // Raw W3C actions: a list of input sources. Released afterwards.
  async actions(sources) {
    await this.cmd("POST", "/actions", { actions: sources });
    await this.cmd("DELETE", "/actions");
  }

  // Presses keys together as a chord (held in order, released in reverse),
  // as real key events: press(Keys.CONTROL, "3"), press("s"), press("?").
  press(...keys) {
    const down = keys.map((value) => ({ type: "keyDown", value }));
    const up = [...keys].reverse().map((value) => ({ type: "keyUp", value }));
    return this.actions([{ type: "key", id: "keyboard", actions: [...down, ...up] }]);
  }

  // Types text one key at a time into whatever has the focus.
  type(text) {
    const actions = [];
    for (const ch of text) actions.push({ type: "keyDown", value: ch }, { type: "keyUp", value: ch });
    return this.actions([{ type: "key", id: "keyboard", actions }]);
  }

  // A mouse click through pointer actions: at the element's centre, or at
  // {x, y} from its centre; without an element, at viewport point {x, y}.
  click(element, { x = 0, y = 0, button = 0 } = {}) {
    const origin = element ? { [ELEMENT_KEY]: element.id } : "viewport";
    return this.actions([{
      type: "pointer", id: "mouse", parameters: { pointerType: "mouse" },
      actions: [
        { type: "pointerMove", duration: 0, origin, x: Math.round(x), y: Math.round(y) },
        { type: "pointerDown", button },
        { type: "pointerUp", button },
      ],
    }]);
  }

  // Presses at `from`, moves in `steps` to `to` and releases. Points are
  // {x, y} in the viewport, or {element, x, y} offsets from an element's centre.
  drag(from, to, { steps = 8, duration = 200 } = {}) {
    const at = (p) => p.element
      ? { origin: { [ELEMENT_KEY]: p.element.id }, x: Math.round(p.x ?? 0), y: Math.round(p.y ?? 0) }
      : { origin: "viewport", x: Math.round(p.x), y: Math.round(p.y) };
    const moves = [];
    const a = at(from);
    const b = at(to);
    for (let i = 1; i <= steps; i++) {
      if (a.origin === "viewport" && b.origin === "viewport") {
        moves.push({ type: "pointerMove", duration: Math.round(duration / steps), origin: "viewport",
                     x: Math.round(a.x + ((b.x - a.x) * i) / steps),
                     y: Math.round(a.y + ((b.y - a.y) * i) / steps) });
      } else if (i === steps) {
        moves.push({ type: "pointerMove", duration, ...b });
      }
    }
    return this.actions([{
      type: "pointer", id: "mouse", parameters: { pointerType: "mouse" },
      actions: [{ type: "pointerMove", duration: 0, ...a }, { type: "pointerDown", button: 0 },
                ...moves, { type: "pointerUp", button: 0 }],
    }]);
  }

  // Sets the window's size and waits until the page is laid out at it.
  async resize(width, height) {
    await this.cmd("POST", "/window/rect", { width, height });
    await waitUntil(
      async () => {
        const size = await this.execute("return [window.innerWidth, window.innerHeight]");
        return size[0] === width && size[1] === height;
      },
      { message: `the window at ${width} × ${height}` },
    );
  }

  // The viewport as PNG bytes, by WebDriver. Brindlecove's page never
  // answers it (drawn without hardware acceleration): use App.screenshot.
  async screenshot() {
    return Buffer.from(await this.cmd("GET", "/screenshot"), "base64");
  }

  #fromWire(v) {
    if (Array.isArray(v)) return v.map((x) => this.#fromWire(x));
    if (v && typeof v === "object") {
      if (typeof v[ELEMENT_KEY] === "string") return new Element(this, v[ELEMENT_KEY]);
      return Object.fromEntries(Object.entries(v).map(([k, x]) => [k, this.#fromWire(x)]));
    }
    return v;
  }
}

function wireArg(a) {
  return a instanceof Element ? { [ELEMENT_KEY]: a.id } : a;
}

export class Element {
  constructor(session, id) {
    this.session = session;
    this.id = id;
  }

  #cmd(method, path, body) {
    return this.session.cmd(method, `/element/${this.id}${path}`, body);
  }

  // The WebDriver element click: scrolls into view, checks that nothing
  // covers the element, then clicks its centre.
  click() { return this.#cmd("POST", "/click", {}); }
  // Focuses the element and types the text into it (Keys.* allowed).
  sendKeys(text) { return this.#cmd("POST", "/value", { text }); }
  clear() { return this.#cmd("POST", "/clear", {}); }
  text() { return this.#cmd("GET", "/text"); }
  attribute(name) { return this.#cmd("GET", `/attribute/${encodeURIComponent(name)}`); }
  property(name) { return this.#cmd("GET", `/property/${encodeURIComponent(name)}`); }
  css(name) { return this.#cmd("GET", `/css/${encodeURIComponent(name)}`); }
  displayed() { return this.#cmd("GET", "/displayed"); }
  enabled() { return this.#cmd("GET", "/enabled"); }
  rect() { return this.#cmd("GET", "/rect"); }

  async classes() {
    return ((await this.attribute("class")) ?? "").split(/\s+/).filter(Boolean);
  }

  async find(css) {
    const v = await this.#cmd("POST", "/element", { using: "css selector", value: css });
    return new Element(this.session, v[ELEMENT_KEY]);
  }

  async findAll(css) {
    const list = await this.#cmd("POST", "/elements", { using: "css selector", value: css });
    return list.map((e) => new Element(this.session, e[ELEMENT_KEY]));
  }
}

// Waits until WebKitWebDriver at `base` answers /status as ready.
export async function waitForDriver(base, { timeout = 10000 } = {}) {
  await waitUntil(async () => (await request(base, "GET", "/status", undefined, 2000))?.ready,
                  { timeout, interval: 50, message: `WebKitWebDriver at ${base}` });
}
