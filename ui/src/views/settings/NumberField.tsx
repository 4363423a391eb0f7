// A number input that stores on every keystroke through its rule, while the
// field keeps what is being typed (an empty field stores the fallback but
// stays empty until the user types on).
import { useState } from "react";

interface Props {
  label: string;
  value: number;
  store: (text: string) => void;
  min?: number;
  max?: number;
  disabled?: boolean;
}

export function NumberField({ label, value, store, min, max, disabled }: Props) {
  const [text, setText] = useState(String(value));
  return (
    <label className="field">
      <span>{label}</span>
      <input
        type="number"
        min={min}
        max={max}
        value={text}
        disabled={disabled}
        onChange={(e) => {
          setText(e.target.value);
          store(e.target.value);
        }}
      />
    </label>
  );
}
