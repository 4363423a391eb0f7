// Placeholder until this component is built; it draws nothing.
export function IdleWatcher() {
  return null;
}
