// Where the suite finds the built programs and puts what it writes.
//   BC_BUILD_DIR   the build folder (default: build/ at the top of the tree)
//   BC_E2E_BINARY  the application to drive (default: the build's brindlecove_e2e)
import { fileURLToPath } from "node:url";
import path from "node:path";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
const build = path.resolve(process.env.BC_BUILD_DIR || path.join(root, "build"));

export const paths = Object.freeze({
  root,
  build,
  app: path.resolve(process.env.BC_E2E_BINARY || path.join(build, "tests/e2e/brindlecove_e2e")),
  bcInvoke: path.join(build, "bc_invoke"),
  screenshots: path.join(build, "e2e-screenshots"),
  logs: path.join(build, "e2e-logs"),
});
