// Placeholder until this component is built; it draws nothing.
export function UpdateBanner() {
  return null;
}
