// The end-to-end harness: see tests/e2e/README.md.
export { launchApp, App, FOLLOW_REPLY } from "./app.mjs";
export { Session, Element, Keys, WebDriverError, waitUntil } from "./webdriver.mjs";
export { sql, sqlQuote, invokeCommands } from "./db.mjs";
export { paths } from "./paths.mjs";
