// A project's colour as the interface draws it. Colours arrive from peers,
// backups and older files as well as from the editor; only a hex colour is
// ever used as a CSS or SVG value, so none can name an address to fetch.
export const FALLBACK_PROJECT_COLOR = "#c3c8d8";

const HEX_COLOR = /^#(?:[0-9a-fA-F]{3}|[0-9a-fA-F]{6})$/;

export function projectColor(color: unknown): string {
  return typeof color === "string" && HEX_COLOR.test(color) ? color : FALLBACK_PROJECT_COLOR;
}
