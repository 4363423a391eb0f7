// A switch of the settings: a checkbox with its label text beside it.
import type { ReactNode } from "react";

interface Props {
  checked: boolean;
  change: (checked: boolean) => void;
  disabled?: boolean;
  children: ReactNode;
}

export function CheckField({ checked, change, disabled, children }: Props) {
  return (
    <label className="field-check">
      <input type="checkbox" checked={checked} disabled={disabled} onChange={(e) => change(e.target.checked)} />
      <span>{children}</span>
    </label>
  );
}
