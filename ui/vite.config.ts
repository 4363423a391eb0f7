import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";

// The shell serves the build from memory on its own origin, so every
// reference stays absolute ("/assets/...") and nothing is inlined as a
// separate preload helper file.
export default defineConfig({
  plugins: [react()],
  base: "/",
  build: {
    target: "es2021",
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
  },
  test: {
    environment: "node",
    environmentMatchGlobs: [["src/**/*.test.tsx", "jsdom"]],
    include: ["src/**/*.test.ts", "src/**/*.test.tsx"],
  },
});
