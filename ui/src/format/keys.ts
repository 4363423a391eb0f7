// The keys as this computer's keyboard names them. Every key cap and hint
// reads them from here, so none names a key the keyboard does not have.
export const PALETTE_KEY = "Ctrl+K";
export const GLOBAL_TIMER_KEY = "Super+Alt+T";
/** The key that shows the n-th view of the sidebar (1 to 8). */
export const viewKey = (n: number) => `Ctrl+${n}`;
export const VIEW_KEYS = `${viewKey(1)} – ${viewKey(8)}`;
