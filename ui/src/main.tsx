import { createRoot } from "react-dom/client";

// Views come with their own work; until then the page renders into its root
// element and nothing else.
const root = document.getElementById("root");
if (root) {
  createRoot(root).render(null);
}
