import { setDefaultBridgeFactory } from "./bridge";
import { createWebkitBridge } from "./webkit";

setDefaultBridgeFactory(createWebkitBridge);

export { currentBridge, getBridge, setBridge, errorText } from "./bridge";
export type { Bridge, EventHandler, Unlisten } from "./bridge";
