// Keeps a failure while drawing one part of the window inside that part:
// the rest of the window (the sidebar above all) stays usable.
import { Component, type ReactNode } from "react";
import { errorText } from "../bridge";

export interface ErrorBoundaryProps {
  children: ReactNode;
  // What to draw instead; `retry` draws the children again.
  fallback: (error: string, retry: () => void) => ReactNode;
  onError?: (error: string) => void;
}

interface State {
  error: string | null;
}

export class ErrorBoundary extends Component<ErrorBoundaryProps, State> {
  state: State = { error: null };

  static getDerivedStateFromError(e: unknown): State {
    return { error: errorText(e) || "unknown error" };
  }

  componentDidCatch(e: unknown) {
    console.error("a part of the window failed:", e);
    this.props.onError?.(errorText(e));
  }

  private retry = () => this.setState({ error: null });

  render() {
    return this.state.error === null ? this.props.children : this.props.fallback(this.state.error, this.retry);
  }
}

// The main area's stand-in for a view that failed to draw.
export function ViewFailed({ name, error, onRetry }: { name: string; error: string; onRetry: () => void }) {
  return (
    <div className="empty error view-failed" role="alert">
      <p>{`The ${name} view could not be shown: ${error}`}</p>
      <button type="button" className="btn ghost" onClick={onRetry}>
        Try again
      </button>
    </div>
  );
}
